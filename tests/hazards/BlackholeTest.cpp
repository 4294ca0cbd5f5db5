#include <gtest/gtest.h>

#include "hazards/Blackhole.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HazardScene.h"

namespace {

using hazardscene::HazardScene;

/// A hole of the default radius (20) at `at`, built as the field builds it.
GameObject& Hole(HazardScene& h, glm::vec2 at, float radius = 20.0f) {
    return HazardField::BlackHole(h.t.scene(), h.content,
                                  {.position = at, .FastRadius = radius, .coreRadius = 0.35f});
}

}  // namespace

TEST(Blackhole, TheBallInsideTheRadiusIsDraggedAtTheCentreAndOutsideItIsLeftAlone) {
    struct Case {
        const char* what;
        glm::vec2 ballAt;
        bool pulled;
        glm::vec2 velocity;
    };
    // The pull finds the ball's collider (radius 0.25): what counts is the ball's nearest edge.
    // The hole at (0, 30): far off screen, so its core and its hiding play no part.
    constexpr float kEdge = 0.25f;
    for (const Case& c :
         {Case{"edge 19.9 below the centre", {0.0f, 10.1f - kEdge}, true, {0.0f, 10.0f}},
          Case{"edge 19.9 to its left", {-19.9f - kEdge, 30.0f}, true, {10.0f, 0.0f}},
          Case{"edge 20.1 below the centre", {0.0f, 9.9f - kEdge}, false, {0.0f, 0.0f}}}) {
        HazardScene h([](HazardScene& s, Scene&) { Hole(s, {0.0f, 30.0f}); }, c.ballAt);
        h.t.Step();
        glm::vec2 v = h.body(*h.ball).velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.what;
        // Overwritten every frame, whatever the ball's own speed: a launch lasts one frame.
        h.body(*h.ball).SetVelocity({0.3f, -0.3f});
        h.t.Step();
        v = h.body(*h.ball).velocity();
        const glm::vec2 expected = c.pulled ? c.velocity : glm::vec2(0.3f, -0.3f);
        EXPECT_NEAR(v.x, expected.x, 0.05f) << c.what;
        EXPECT_NEAR(v.y, expected.y, 0.05f) << c.what;
    }
}

TEST(Blackhole, ABodyAtTheExactCentreGetsZeroVelocity) {
    Rigidbody2D* stone = nullptr;
    HazardScene h(
        [&](HazardScene& s, Scene& scene) {
            Hole(s, {0.0f, 30.0f});
            GameObject& o = scene.CreateObject("Stone");
            o.transform().SetPosition({0.0f, 30.0f, 0.0f});
            stone = &o.AddComponent<Rigidbody2D>(
                BodyDef{.gravityScale = 0.0f, .velocity = {2.0f, 1.0f}});
            o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.2f});
        },
        {0.0f, -30.0f});
    h.t.Step();
    EXPECT_EQ(stone->velocity(), glm::vec2(0.0f));
}

TEST(Blackhole, AnyOtherBodyIsDestroyedHalfASecondAfterItFirstComesIn) {
    // An orb of the game's own template, and a kinematic body, which the pull makes dynamic.
    for (const bool kinematic : {false, true}) {
        GameObject* body = nullptr;
        HazardScene h(
            [&](HazardScene& s, Scene& scene) {
                Hole(s, {0.0f, 30.0f}, 2.0f);
                if (kinematic) {
                    body = &scene.CreateObject("Rock");
                    body->AddComponent<Rigidbody2D>(BodyDef{.type = BodyType2D::Kinematic});
                    body->AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.2f});
                } else {
                    body = &scene.Instantiate(OrbField::Orb(s.content), {});
                }
                body->transform().SetPosition({0.0f, 25.0f, 0.0f});
            },
            {0.0f, -30.0f});
        h.t.Step(10);
        ASSERT_FALSE(body->destroyed()) << "outside the radius, nothing happens";
        // Held in place just inside the rim: the pull goes on every frame it stays.
        const Ref<GameObject> ref(body);
        int frames = 0;
        while (ref && frames < 60) {
            h.Put(*body, {0.0f, 28.5f});
            h.t.Step();
            if (++frames == 1) {
                EXPECT_FALSE(h.body(*body).isKinematic()) << kinematic;
            }
        }
        // 30 frames of 1/60 s are half a second: gone at the end of the 30th or the next.
        EXPECT_GE(frames, 30) << kinematic;
        EXPECT_LE(frames, 31) << kinematic;
    }
}

TEST(Blackhole, OnceOffScreenItsSpriteStaysHiddenWhileItGoesOnPulling) {
    GameObject* hole = nullptr;
    HazardScene h(
        [&](HazardScene& s, Scene&) {
            hole = &Hole(s, {0.0f, -8.0f}, 3.0f);
        },
        {2.0f, 20.0f});
    h.t.Step();
    auto* sprite = hole->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(sprite->enabled());
    EXPECT_TRUE(hole->GetComponent<Blackhole>()->hidden());
    // In view again: the object finder brings its children back, nothing brings its sprite.
    h.Look({0.0f, -8.0f});
    h.t.Step(3);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_TRUE(hole->FindChild("PullHint")->activeSelf());
    // Off screen, it still pulls.
    h.Look({0.0f, 20.0f});
    h.Put(*h.ball, {0.0f, -6.0f});
    h.t.Step();
    EXPECT_NEAR(h.body(*h.ball).velocity().y, -10.0f, 1e-4f);
    EXPECT_FALSE(hole->FindChild("PullHint")->activeSelf());
}
