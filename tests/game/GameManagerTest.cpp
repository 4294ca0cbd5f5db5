/*
 * Checks how a run's level, orbs, experience and money reach the save, and what a scene reload
 * keeps. The tests start a GameSession, in some cases on a store filled beforehand, and step it
 * once so that the managers are up. Most then set the run's counters by hand and call the saving
 * method directly, which leaves out the play that would lead there. Experience and the burst bound
 * are statics shared by the whole process, so the tests that change them hold a ClassWideReset.
 */
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "game/PlayerStats.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "orbs/collectable.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {
// The store is filled before the session exists, so whatever reads the save at start-up finds the
// values.
std::unique_ptr<MemoryStore> StoreWith(std::function<void(MemoryStore&)> fill) {
    auto store = std::make_unique<MemoryStore>();
    fill(*store);
    return store;
}
}  // namespace

// The first case has no "Level" key and the reached 2 is written. 5 beats 3, while an equal 5 and
// a lower 2 leave the stored best as it was.
TEST(GameManager, BestLevelIsWrittenFirstThenOnlyWhenBeaten) {
    struct Case {
        bool stored;
        int best;
        int reached;
        int expected;
    };
    for (Case c :
         {Case{false, 0, 2, 2}, Case{true, 3, 5, 5}, Case{true, 5, 5, 5}, Case{true, 7, 2, 7}}) {
        GameSession g(StoreWith([&](MemoryStore& s) {
            if (c.stored) s.SetInt("Level", c.best);
        }));
        g.Step();
        GameManager::instance->LevelCount = c.reached;
        GameManager::instance->SaveLevelCount();
        EXPECT_EQ(g.t.store().GetInt("Level"), c.expected) << c.best << " vs " << c.reached;
    }
}

TEST(GameManager, LaunchStockIsDragPlusThree) {
    // For 0 the key is left out, so the default of a fresh save is covered too.
    for (int drag : {0, 4}) {
        GameSession g(StoreWith([&](MemoryStore& s) {
            if (drag) s.SetInt("Drag", drag);
        }));
        g.Step();
        EXPECT_EQ(g.t.scene().Find("Ball")->GetComponent<BallController>()->Launch, drag + 3);
    }
}

TEST(GameManager, StatisticsAddUpAndExperienceStaysInHundredths) {
    GameSession g(StoreWith([](MemoryStore& s) {
        s.SetInt("Deaths", 4);
        s.SetInt("OrbsHit", 10);
        s.SetFloat("XpColllected", 0.07f);
    }));
    g.Step();
    GameManager& gm = *GameManager::instance;
    gm.deaths = 1;
    gm.orbs = 6;
    gm.TotalXp = 0.05f;
    PlayerStats::instance->SaveStats();
    EXPECT_EQ(g.t.store().GetInt("Deaths"), 5);
    EXPECT_EQ(g.t.store().GetInt("OrbsHit"), 16);
    // The comparison is exact on purpose: 0.07 + 0.05 has to be stored as the float nearest to
    // 0.12.
    EXPECT_EQ(g.t.store().GetFloat("XpColllected"), 0.12f) << "no single-precision noise";
    EXPECT_EQ(PlayerStats::instance->OrbsHit, 6) << "totals since start-up are not loaded";
}

// The multiplier is 2.5 in both rounds, so the orb count alone decides whether it is paid.
TEST(GameManager, NoOrbHitPaysNothingWhileAHitRunPaysItsCounter) {
    for (int orbs : {0, 3}) {
        GameSession g;
        g.Step();
        GameManager::instance->orbs = orbs;
        GameManager::instance->MoneyMutiplyer = 2.5f;
        GameManager::instance->AddMoney();
        EXPECT_EQ(g.t.store().GetFloat("Currency"), orbs ? 2.5f : 0.0f);
    }
}

TEST(GameManager, TheSurvivingStatisticsAndAudioOutliveAReload) {
    GameSession g;
    g.Step();
    PlayerStats* stats = PlayerStats::instance.get();
    // A weak reference, since the new manager may be built in the old one's memory.
    const Ref<GameManager> first = GameManager::instance;
    // The load is asked for here and carried out during the steps that follow.
    g.t.engine().scenes().LoadScene(0);
    g.Step(2);
    EXPECT_EQ(PlayerStats::instance.get(), stats);
    EXPECT_FALSE(first) << "the scene's manager goes with its scene";
    EXPECT_TRUE(GameManager::instance);
    std::vector<PlayerStats*> all;
    g.t.scene().FindObjectsOfType(all, true);
    // Inactive objects are searched as well, so a second copy brought in by the reload would be
    // found even if hidden.
    EXPECT_EQ(all.size(), 1u);
}

namespace {
/// The orbs in play, hidden ones included.
size_t Orbs(GameSession& g) {
    std::vector<collectable*> all;
    g.t.scene().FindObjectsOfType(all, true);
    return all.size();
}

/// Class-wide values live for the process: every test that sets them puts them back.
struct ClassWideReset {
    // Tests declare this before their session, so it is destroyed after it and the values are put
    // back once the session is gone. It also runs when an ASSERT ends the test early.
    ~ClassWideReset() {
        XpBar::Xp = 0.0f;
        CreateCubeParticle::AddingAmount = 20;
    }
};
}  // namespace

TEST(GameManager, TheRunsExperienceIsReadInEvenHundredthsBeforeTheBarEmpties) {
    ClassWideReset reset;
    struct Case {
        float xp;
        float total;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 hundredths are true ties: they go to
    // the even neighbours, 12 and 38.
    for (Case c : {Case{0.125f, 0.12f}, Case{0.375f, 0.38f}, Case{0.0f, 0.0f}}) {
        GameSession g(nullptr, 1, GameSession::EmptyField());
        g.Step();
        XpBar::Xp = c.xp;
        // The total has to be taken before the bar is set to 0, or every run would record nothing.
        GameManager::instance->Gameover();
        EXPECT_EQ(GameManager::instance->TotalXp, c.total) << c.xp;
        EXPECT_EQ(g.t.store().GetFloat("XpColllected"), c.total);
        EXPECT_EQ(XpBar::Xp, 0.0f);
    }
}

TEST(GameManager, AFullBarGivesOneLevelPerFrameDropsTheExcessAndLaysOutNewOrbs) {
    ClassWideReset reset;
    GameSession g;
    g.Step();
    g.Fling({270.0f, 900.0f}, 1);  // start the run
    GameManager& gm = *GameManager::instance;
    const float money = gm.MoneyMutiplyer;
    const size_t orbs = Orbs(g);
    // 1.7 is more than one full bar. One level is given and the remaining 0.7 is dropped, not
    // carried over.
    XpBar::Xp = 1.7f;
    g.Step();
    EXPECT_EQ(gm.LevelCount, 2);
    EXPECT_EQ(XpBar::Xp, 0.0f);
    EXPECT_FLOAT_EQ(gm.MoneyMutiplyer, money + 1.0f);
    EXPECT_EQ(UiManager::instance->LevelText->text(), "Level: 2");
    EXPECT_GT(Orbs(g), orbs) << "a new batch of orbs for the new level";
}

TEST(GameManager, SavedExperienceUpgradeSetsTheBurstBound) {
    ClassWideReset reset;
    GameSession g(StoreWith([](MemoryStore& s) { s.SetInt("Xp Amount", 40); }));
    g.Step();
    // The expected 40 differs from the 20 that ClassWideReset restores, so a bound left over from
    // another test cannot pass.
    EXPECT_EQ(CreateCubeParticle::AddingAmount, 40);
}
