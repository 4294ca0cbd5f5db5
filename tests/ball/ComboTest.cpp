/*
 * Builds small scenes of a ball and some orbs, calls SeeCombo directly and reads the outcome from
 * the ball's velocity, its aim line and the combo's hit list. The fixture steps one frame after
 * loading, so component start-up has run before a test looks. Tests that need a course set the
 * velocity first, which makes a changed or an untouched course visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ball/BallController.h"
#include "ball/Combo.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/OrbScene.h"

namespace {

constexpr int kOrbLayer = 8;

/// A ball with its controller and a combo, and plain orbs (trigger circles on the orbs' layer)
/// at the given points.
struct ComboTest {
    TestEngine t;
    GameObject* ball = nullptr;
    Combo* combo = nullptr;
    std::vector<GameObject*> orbs;

    // The points are captured by value, so the load callback works on its own copy. Pass enabled
    // as false to switch the combo off before its first frame.
    explicit ComboTest(std::vector<glm::vec2> at, bool enabled = true) {
        t.Load([&, at, enabled](Scene& s) {
            orbscene::MainCamera(s);
            ball = &orbscene::Ball(s);
            ball->AddComponent<BallController>();
            combo = &ball->AddComponent<Combo>();
            // The combo takes a mask of layers, not a layer number, so the number is turned into
            // its bit.
            combo->layers = PhysicsWorld::LayerBit(kOrbLayer);
            combo->SetEnabled(enabled);
            for (glm::vec2 p : at) {
                GameObject& orb = s.CreateObject("Orb");
                orb.SetLayer(kOrbLayer);
                orb.transform().SetPosition({p, 0.0f});
                orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.25f});
            }
        });
        t.Step();
    }
    BallController& controller() { return *ball->GetComponent<BallController>(); }
    glm::vec2 velocity() { return ball->GetComponent<Rigidbody2D>()->velocity(); }
    LineRenderer& line() { return *ball->GetComponent<LineRenderer>(); }
};

}  // namespace

TEST(Combo, AnOrbHitTurnsTheBallTowardTheLastOrbTheSearchListsAtTwentyUnitsPerSecond) {
    // The hit orb at the ball, two within 7 units, one beyond.
    ComboTest c({{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, -6.0f}, {7.5f, 0.0f}});
    ASSERT_TRUE(c.controller().HasCombo);
    c.ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
    c.combo->SeeCombo();
    // The orbs at distances 0, 3 and 6 count. The one at 7.5 has a radius of 0.25, so even its
    // near edge, at 7.25, is out of reach.
    EXPECT_EQ(c.combo->hitcolliders1.size(), 3u);
    EXPECT_TRUE(c.combo->hitcolliders.empty());
    EXPECT_FLOAT_EQ(c.velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(c.velocity().y, -20.0f);
    ASSERT_TRUE(c.line().enabled());
    ASSERT_EQ(c.line().positionCount(), 2);
    EXPECT_EQ(c.line().GetPosition(0), glm::vec3(0.0f));
    EXPECT_EQ(c.line().GetPosition(1), glm::vec3(0.0f, -6.0f, 0.0f));
}

TEST(Combo, WithOnlyTheHitOrbTheBallHeadsForItsCentreOrStopsOnIt) {
    struct Case {
        glm::vec2 orb;
        glm::vec2 velocity;
    };
    // The first orb is 0.5 away, so its direction is (0.6, 0.8), and times 20 that gives (12, 16).
    // The second lies on the ball, where there is no direction to normalise, and the result must
    // be zero.
    for (const Case& k : {Case{{0.3f, 0.4f}, {12.0f, 16.0f}}, Case{{0.0f, 0.0f}, {0.0f, 0.0f}}}) {
        ComboTest c({k.orb});
        c.ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
        c.combo->SeeCombo();
        EXPECT_NEAR(c.velocity().x, k.velocity.x, 1e-5f);
        EXPECT_NEAR(c.velocity().y, k.velocity.y, 1e-5f);
    }
}

TEST(Combo, NothingOnTheSearchedLayersLeavesTheCourseAndTheLineAlone) {
    // At 9 units this orb is on the right layer but too far away, while the hazard below is on a
    // layer the mask leaves out.
    ComboTest c({{9.0f, 0.0f}});
    GameObject& elsewhere = c.t.scene().CreateObject("Hazard");
    elsewhere.SetLayer(9);
    elsewhere.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true});
    c.ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
    c.combo->SeeCombo();
    EXPECT_EQ(c.velocity(), glm::vec2(0.0f, 5.0f));
    EXPECT_FALSE(c.line().enabled());
}

TEST(Combo, ADisabledComboLeavesHasComboClearUntilItIsSwitchedOn) {
    ComboTest c({}, false);
    c.t.Step(2);
    EXPECT_FALSE(c.controller().HasCombo);
    c.combo->SetEnabled(true);
    c.t.Step();
    EXPECT_TRUE(c.controller().HasCombo);
}
