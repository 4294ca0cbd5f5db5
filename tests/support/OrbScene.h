// Pieces of the game scene for the orb and ball tests: the main camera, a bare ball, and the
// orb field as the game builds it around them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "content/Content.h"
#include "orbs/XpBar.h"
#include "platform/camera/Camera.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "scene/OrbField.h"
#include "support/GameSession.h"
#include "support/TestEngine.h"

namespace orbscene {

/// The main camera at `at`, showing 5 units above and below its centre on the default
/// 540 x 960 screen.
inline GameObject& MainCamera(Scene& s, glm::vec2 at = {0.0f, 0.0f}) {
    GameObject& o = s.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({at, -10.0f});
    o.AddComponent<Camera>(5.0f);
    return o;
}

/// A ball without a controller: "Ball", tagged "Player", a solid circle on a body without
/// gravity, and a hidden line.
inline GameObject& Ball(Scene& s, glm::vec2 at = {0.0f, 0.0f}) {
    GameObject& o = s.CreateObject("Ball");
    o.SetTag("Player");
    o.transform().SetPosition({at, 0.0f});
    o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .allowSleep = false});
    o.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.25f});
    o.AddComponent<LineRenderer>().SetEnabled(false);
    return o;
}

/// Live objects of the scene with this tag, marked ones left out.
inline int CountTagged(const Scene& s, std::string_view tag) {
    int n = 0;
    for (const auto& o : s.objects())
        if (o->CompareTag(tag) && !o->destroyed()) ++n;
    return n;
}

/// The orb field as the game builds it, around a main camera at the origin, a bare camera rig
/// and a bare ball at `ballAt`. `edit` may change a copy of the shipped content first (the orb
/// count, say). XpBar::Xp starts at 0 and is put back to 0 afterwards.
struct FieldScene {
    TestEngine t;
    Content content = GameSession::SharedContent();
    GameObject* camera = nullptr;
    GameObject* rig = nullptr;
    GameObject* ball = nullptr;

    explicit FieldScene(const std::function<void(Content&)>& edit = {}, glm::vec2 ballAt = {0, 0},
                        std::unique_ptr<KeyValueStore> store = nullptr, uint64_t seed = 1)
        : t(std::move(store), seed) {
        XpBar::Xp = 0.0f;
        if (edit) edit(content);
        t.Load([this, ballAt](Scene& s) {
            camera = &MainCamera(s);
            rig = &s.CreateObject("CameraRig");
            ball = &Ball(s, ballAt);
            OrbField::Build(s, content, *ball, *rig);
        });
    }
    ~FieldScene() { XpBar::Xp = 0.0f; }

    GameObject* Find(std::string_view name) { return t.scene().Find(name); }
};

/// No orbs in the field.
inline void NoOrbs(Content& c) { c.tunables.orbSpawner.numCopies = 0; }

}  // namespace orbscene

namespace orbscene {

/// Steps until `done()` holds or `limit` frames passed; returns whether it held.
template <class Pred>
bool StepUntilTrue(TestEngine& t, Pred done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        t.Step();
    }
    return done();
}

}  // namespace orbscene
