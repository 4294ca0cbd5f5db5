// Teleport pads and nebula launchers on a bare field: a ball flown into them by the physics.
#include <gtest/gtest.h>

#include <vector>

#include "ball/BallController.h"
#include "hazards/NebulaLaucnher.h"
#include "hazards/Teleport.h"
#include "hazards/TeleportManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/OrbScene.h"

namespace {

constexpr float kPadRadius = 0.35f;

// A scene with a ball, the manager and one trigger pad per entry of `at`. The pads vector keeps
// that order, and so does the manager's list once the pads register, so a queued draw of n stands
// for pads[n]. The constructor runs one frame, which leaves the pads still unregistered.
struct PadField {
    TestEngine t;
    GameObject* ball = nullptr;
    TeleportManager* manager = nullptr;
    std::vector<GameObject*> pads;

    explicit PadField(std::vector<glm::vec2> at, glm::vec2 ballAt = {0.0f, -3.0f}) {
        t.Load([&, at, ballAt](Scene& s) {
            orbscene::MainCamera(s);
            ball = &orbscene::Ball(s, ballAt);
            // The manager finds the ball by its controller.
            ball->AddComponent<BallController>();
            manager = &s.CreateObject("TeleportManager").AddComponent<TeleportManager>();
            for (glm::vec2 p : at) {
                GameObject& pad = s.CreateObject("TeleportPad");
                pad.transform().SetPosition({p, 0.0f});
                pad.AddComponent<CircleCollider2D>(
                    ColliderDef{.isTrigger = true, .radius = kPadRadius});
                pad.AddComponent<Teleport>();
                pads.push_back(&pad);
            }
        });
        t.Step();
    }
    Rigidbody2D& body() { return *ball->GetComponent<Rigidbody2D>(); }
    glm::vec2 position() { return glm::vec2(ball->transform().position()); }
    /// Past the pads' 0.1 s registration.
    void Settle() { t.Step(10); }
};

}  // namespace

TEST(Teleport, PadsRegisterAfterATenthOfASecondAndABallEnteringOneArrivesOnAPadDrawnAtRandom) {
    PadField f({{0.0f, 0.0f}, {2.0f, 4.0f}, {-2.0f, 6.0f}});
    EXPECT_TRUE(f.manager->Teleportobjects.empty()) << "nothing registers at once";
    f.Settle();
    ASSERT_EQ(f.manager->Teleportobjects.size(), 3u);
    EXPECT_EQ(f.manager->Teleportobjects[1], glm::vec2(2.0f, 4.0f));

    f.t.random().QueueInt(2);  // the third pad
    f.body().SetVelocity({0.0f, 6.0f});
    // The ball starts 3 below the first pad at speed 6, so it gets there in about half a second,
    // well inside the 120-frame limit.
    ASSERT_TRUE(orbscene::StepUntilTrue(
        f.t, [&] { return f.manager->IsTeleporting; }, 120));
    // At 6 units a second a frame covers 0.1, so the tolerance leaves room for travel in the frame
    // of arrival.
    EXPECT_NEAR(f.position().x, -2.0f, 0.15f);
    EXPECT_NEAR(f.position().y, 6.0f, 0.15f);
    EXPECT_EQ(f.body().velocity(), glm::vec2(0.0f, 6.0f)) << "speed and heading kept";
}

TEST(Teleport, ADrawOfThePadEnteredDrawsOnceMoreAndASinglePadPutsTheBallBackOnIt) {
    struct Case {
        std::vector<glm::vec2> pads;
        std::vector<int> draws;
        glm::vec2 arrival;
    };
    // Pad 0 is entered in each case. With draws 0 then 1, the 0 is the pad entered, so the second
    // draw is taken and the ball lands on pad 1. With 0 then 0 there is no third try, so it ends
    // on pad 0.
    const Case cases[] = {
        {{{0.0f, 0.0f}, {2.0f, 4.0f}}, {0, 1}, {2.0f, 4.0f}},
        {{{0.0f, 0.0f}, {2.0f, 4.0f}}, {0, 0}, {0.0f, 0.0f}},  // the second draw stands
        {{{0.0f, 0.0f}}, {0, 0}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        PadField f(c.pads);
        f.Settle();
        for (int d : c.draws) f.t.random().QueueInt(d);
        // Called directly, with no flight and no frame stepped after it, so the position can be
        // compared exactly.
        f.manager->Teleport(*f.pads[0]);
        EXPECT_EQ(f.position(), c.arrival);
        EXPECT_EQ(f.t.random().pendingInts(), 0u) << "two draws";
    }
}

TEST(Teleport, EntriesWithinTheCoolDownTeleportOnceAndNothingHappensWithoutPads) {
    PadField f({{0.0f, 0.0f}, {2.0f, 4.0f}});
    f.Settle();
    f.t.random().QueueInt(1);
    f.manager->Teleport(*f.pads[0]);
    EXPECT_EQ(f.position(), glm::vec2(2.0f, 4.0f));
    f.t.Step(6);  // 0.1 s into the rest
    f.manager->Teleport(*f.pads[1]);
    EXPECT_EQ(f.position(), glm::vec2(2.0f, 4.0f)) << "refused while resting";
    // That makes 20 frames since the teleport, a third of a second, which outlasts the rest.
    f.t.Step(14);  // past 0.3 s
    EXPECT_FALSE(f.manager->IsTeleporting);
    f.t.random().QueueInt(0);
    f.manager->Teleport(*f.pads[1]);
    EXPECT_EQ(f.position(), glm::vec2(0.0f, 0.0f));

    // No pad registered yet: entering changes nothing and starts no rest.
    PadField early({{0.0f, 0.0f}});
    // Only the constructor's frame has run, so the manager's list is empty and the ball keeps its
    // starting place.
    early.manager->Teleport(*early.pads[0]);
    EXPECT_EQ(early.position(), glm::vec2(0.0f, -3.0f));
    EXPECT_FALSE(early.manager->IsTeleporting);
}

TEST(NebulaLaucnher, FlingsTheBallAtFiftyTowardAWholePointNearTheOriginWherEverItStands) {
    struct Case {
        glm::vec2 launcher;
        int x, y;  // the draws, clamped by the rules to [-5, 5)
        glm::vec2 target;
    };
    // The target is in world coordinates, not relative to the launcher. The upper bound is
    // exclusive for whole numbers, so -9 becomes -5 and 9 becomes 4.
    const Case cases[] = {
        {{0.0f, -20.0f}, 3, -5, {3.0f, -5.0f}},
        {{6.0f, 8.0f}, -9, 9, {-5.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        GameObject* ball = nullptr;
        t.Load([&](Scene& s) {
            orbscene::MainCamera(s);
            // Placed 2 below the launcher; at the upward speed of 4 set further down, it drifts
            // into the trigger within half a second.
            ball = &orbscene::Ball(s, c.launcher + glm::vec2(0.0f, -2.0f));
            GameObject& launcher = s.CreateObject("NebulaLauncher");
            launcher.transform().SetPosition({c.launcher, 0.0f});
            launcher.AddComponent<CircleCollider2D>(
                ColliderDef{.isTrigger = true, .radius = 0.35f});
            launcher.AddComponent<NebulaLaucnher>();
        });
        t.Step();
        auto& body = *ball->GetComponent<Rigidbody2D>();
        // An aiming ball glides on its velocity and is flung all the same.
        body.SetKinematic(true);
        body.SetVelocity({0.0f, 4.0f});
        // The x is drawn before the y, so the order of the two queued values matters.
        t.random().QueueInt(c.x);
        t.random().QueueInt(c.y);
        // The glide is at 4 and the fling at 50, so a speed above 10 marks the fling.
        ASSERT_TRUE(orbscene::StepUntilTrue(
            t, [&] { return glm::length(body.velocity()) > 10.0f; }, 120));
        const glm::vec2 from = glm::vec2(ball->transform().position());
        const glm::vec2 v = body.velocity();
        EXPECT_NEAR(glm::length(v), 50.0f, 1e-3f);
        // The heading was taken from where the ball stood when it entered, a step's travel ago.
        const glm::vec2 heading = glm::normalize(c.target - from);
        // A dot product of 0.999 allows about 2.5 degrees between the two headings.
        EXPECT_GT(glm::dot(glm::normalize(v), heading), 0.999f) << c.x << " " << c.y;
    }
}
