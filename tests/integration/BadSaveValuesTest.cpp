// Saved values no version of the game writes, read back through the whole game: each is taken
// to a bound the game can live with (or saturates), the run still plays and ends, and what it
// saves stays in range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"
#include "platform/time/FixedStepClock.h"
#include "platform/time/Time.h"
#include "support/GameSession.h"

namespace {

BallController* Ball(GameSession& g) {
    GameObject* ball = g.t.scene().Find("Ball");
    return ball ? ball->GetComponent<BallController>() : nullptr;
}

struct Case {
    const char* name;
    std::function<void(KeyValueStore&)> save;
    std::function<void(GameSession&)> check;
};

class BadSaveValues : public testing::Test {
  protected:
    // The burst bound lives for the process; a case must not leave its value to the next test.
    void TearDown() override { CreateCubeParticle::AddingAmount = 20; }
};

TEST_F(BadSaveValues, EachIsBoundedAndTheRunStillPlaysAndEnds) {
    const auto orbs = [](GameSession&) {
        CollectableSpawnManager* spawner = CollectableSpawnManager::OrbSpawner();
        return spawner ? static_cast<int>(spawner->allCopies.size()) : -1;
    };
    const Case cases[] = {
        {"huge slow-motion bonus", [](KeyValueStore& s) { s.SetFloat("Sm", -1e38f); },
         [](GameSession& g) { EXPECT_LE(g.t.time().timeScale(), Time::kMaximumTimeScale); }},
        {"more orbs than the field takes", [](KeyValueStore& s) { s.SetInt("MoreOrbs", 100000); },
         [&](GameSession& g) { EXPECT_EQ(orbs(g), CollectableSpawnManager::kMaxCopies); }},
        {"more orbs at INT_MAX", [](KeyValueStore& s) { s.SetInt("MoreOrbs", INT_MAX); },
         [&](GameSession& g) { EXPECT_EQ(orbs(g), CollectableSpawnManager::kMaxCopies); }},
        {"negative more orbs", [](KeyValueStore& s) { s.SetInt("MoreOrbs", INT_MIN); },
         [&](GameSession& g) { EXPECT_EQ(orbs(g), 0); }},
        {"burst of a million", [](KeyValueStore& s) { s.SetInt("Xp Amount", 1000000); },
         [](GameSession&) {
             EXPECT_EQ(CreateCubeParticle::AddingAmount, CreateCubeParticle::kMaxAddingAmount);
         }},
        {"burst at INT_MAX", [](KeyValueStore& s) { s.SetInt("Xp Amount", INT_MAX); },
         [](GameSession&) {
             EXPECT_EQ(CreateCubeParticle::AddingAmount, CreateCubeParticle::kMaxAddingAmount);
         }},
        {"launches at INT_MAX", [](KeyValueStore& s) { s.SetInt("Drag", INT_MAX); },
         [](GameSession& g) { EXPECT_EQ(g.t.store().GetInt("Drag"), INT_MAX); }},
        {"statistics at INT_MAX",
         [](KeyValueStore& s) {
             s.SetInt("Deaths", INT_MAX);
             s.SetInt("OrbsHit", INT_MAX);
             s.SetInt("Challenge_Progression", INT_MAX);
         },
         [](GameSession& g) {
             GameManager::instance->orbs = 5;
             GameManager::instance->Gameover();
             // Read before the ball's death can complete the challenge, which removes the key.
             EXPECT_EQ(g.t.store().GetInt("Challenge_Progression"), INT_MAX);
             g.Step();
             for (const char* key : {"Deaths", "OrbsHit"})
                 EXPECT_EQ(g.t.store().GetInt(key), INT_MAX) << key;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<MemoryStore>();
        c.save(*store);
        GameSession g(std::move(store));
        g.Step(2);
        ASSERT_NE(Ball(g), nullptr);
        // Aim (slow motion) for a while, then fling: every frame must end.
        g.Press(g.centre());
        g.Step(10);
        g.Release({530.0f, 480.0f});
        g.Step(30);
        EXPECT_LE(g.t.engine().lastFrameSteps(), FixedStepClock::kMaxStepsPerFrame);
        c.check(g);
        CreateCubeParticle::AddingAmount = 20;
    }
}

}  // namespace
