// The upgrades' effects: each effect key from its own upgrade's level, and the next run
// starting with them.
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "game/TimeManager.h"
#include "orbs/CreateCubeParticle.h"
#include "platform/storage/MemoryStore.h"
#include "stores/UpgradeHandler.h"
#include "support/GameSession.h"

namespace {

// Looks the ball up on every call, because a scene load replaces it and a kept reference would
// dangle. The scene must have a "Ball", as nothing here checks for null.
BallController& Ball(GameSession& g) {
    return *g.t.scene().Find("Ball")->GetComponent<BallController>();
}

}  // namespace

TEST(UpgradeHandler, EachEffectFollowsItsOwnUpgradesLevelAndTheNextRunStartsWithIt) {
    // These amounts are static and outlive a session, so they are reset here and again at the end
    // to keep tests independent.
    CreateCubeParticle::ResetAmounts();
    auto save = std::make_unique<MemoryStore>();
    save->SetInt("DoubleMoney", 1);
    save->SetInt("Speed", 3);
    save->SetInt("Drag Amount", 2);
    save->SetInt("Mutiply Xp Amount", 2);
    GameSession g(std::move(save), 1, GameSession::EmptyField());
    g.Step();
    // Taken before UpgradeList writes "EzSpeed", so it is the speed without the bonus.
    const float baseSpeed = Ball(g).speed;

    UpgradeHandler::instance->UpgradeList();
    KeyValueStore& s = g.t.store();
    EXPECT_EQ(s.GetFloat("EzMoney"), 0.04f);
    EXPECT_EQ(s.GetFloat("EzSpeed"), 6.0f);
    EXPECT_EQ(s.GetInt("Drag"), 4);
    EXPECT_EQ(s.GetInt("Xp Amount"), 40);
    EXPECT_FALSE(s.HasKey("Sm")) << "an upgrade never bought writes no effect";
    // "Drag" and "Xp Amount" apply at once.
    EXPECT_EQ(Ball(g).Launch, 7);
    EXPECT_EQ(CreateCubeParticle::AddingAmount, 40);
    EXPECT_EQ(UpgradeHandler::instance->amount, 4);

    s.SetInt("SlowMotion", 1);
    // Lowered from 2 to 1, so the stored effect has to be worked out again and drop from 40 to 20.
    s.SetInt("Mutiply Xp Amount", 1);
    UpgradeHandler::instance->UpgradeList();
    EXPECT_EQ(s.GetFloat("Sm"), 0.05f);
    EXPECT_EQ(s.GetInt("Xp Amount"), 20) << "the bound a burst has without the upgrade";

    // Loading the scene again stands for the next run: its new ball must pick up the stored
    // effects.
    g.t.engine().scenes().LoadScene(0);
    g.Step(2);
    EXPECT_EQ(Ball(g).Launch, 7);
    EXPECT_EQ(Ball(g).speed, baseSpeed + 6.0f);
    EXPECT_EQ(TimeManager::instance->SlowdownFactor, 0.0f) << "0.05 less 0.05: no slow motion";
    CreateCubeParticle::ResetAmounts();
}
