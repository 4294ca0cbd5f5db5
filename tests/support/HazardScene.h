// The hazards as the game builds them, in a small scene: the orb field's main camera (with the
// object finder) at the origin, a ball with its controller, a game manager whose game-over flag
// the tests set, and whatever hazards a test adds through the field's own builders.
#pragma once

#include <functional>
#include <string_view>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "platform/physics/Rigidbody2D.h"
#include "scene/HazardField.h"
#include "support/OrbScene.h"

namespace hazardscene {

struct HazardScene {
    TestEngine t;
    Content content = GameSession::SharedContent();
    GameObject* camera = nullptr;
    GameObject* ball = nullptr;
    GameManager* gm = nullptr;

    /// `build` adds the hazards; `edit` may change a copy of the shipped content first. The
    /// ball is a controller without presses: it stays where it is put unless pulled.
    explicit HazardScene(const std::function<void(HazardScene&, Scene&)>& build,
                         glm::vec2 ballAt = {0.0f, 0.0f},
                         const std::function<void(Content&)>& edit = {}) {
        XpBar::Xp = 0.0f;
        content.tunables.orbSpawner.numCopies = 0;
        if (edit) edit(content);
        t.Load([this, build, ballAt](Scene& s) {
            camera = &orbscene::MainCamera(s);
            GameObject& rig = s.CreateObject("CameraRig");
            ball = &orbscene::Ball(s, ballAt);
            ball->AddComponent<BallController>();
            OrbField::Build(s, content, *ball, rig);
            gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
            build(*this, s);
        });
    }
    ~HazardScene() { XpBar::Xp = 0.0f; }

    Rigidbody2D& body(GameObject& o) { return *o.GetComponent<Rigidbody2D>(); }
    void Look(glm::vec2 at) { camera->transform().SetPosition({at, -10.0f}); }
    void Put(GameObject& o, glm::vec2 at) { o.transform().SetPosition({at, 0.0f}); }
    /// Live objects with this name.
    int Count(std::string_view name) {
        int n = 0;
        for (const auto& o : t.engine().scene().objects())
            if (o->name() == name && !o->destroyed()) ++n;
        return n;
    }
};

}  // namespace hazardscene
