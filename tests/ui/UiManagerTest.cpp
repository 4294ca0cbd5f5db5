/*
 * Checks what the UI manager writes to its texts and which panels it shows over time, inside a
 * running game session. Most tests step one frame so that the scene is up, call the manager
 * directly and read the widgets back. The timed ones step frames and compare the state with the
 * game clock. The challenge tests start from a save with progress, which keeps the scene's own
 * reveal out of the way.
 */
#include <gtest/gtest.h>

#include "game/PlayerStats.h"
#include "platform/animation/Animator.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

TEST(UiManager, HudFormats) {
    GameSession g;
    g.Step();
    UiManager& ui = *UiManager::instance;
    struct Case {
        float level;
        const char* text;
    };
    for (Case c : {Case{7.0f, "Level: 7"}, Case{12.0f, "Level: 12"}, Case{7.5f, "Level: 7.5"}}) {
        ui.LevelUp(c.level);
        EXPECT_EQ(ui.LevelText->text(), c.text);
    }
    // `UpdateCurrency` takes no amount, so the value has to be in the store before the call.
    g.t.store().SetFloat("Currency", 12.5f);
    ui.UpdateCurrency();
    EXPECT_EQ(ui.CurrencyText->text(), "$12.50");
    ui.LaunchTextUpdate(11);
    EXPECT_EQ(ui.LaunchText->text(), "X11");
}

TEST(UiManager, CsmEveryFrameHidesTheStartPanelOnceAfterItsDelay) {
    GameSession g;
    g.Step();
    UiManager& ui = *UiManager::instance;
    GameObject* panel = ui.GameStartPanel.get();
    // Seventeen frames at 60 a second are 0.28 s, just short of the 0.3 s delay; the three below
    // bring it to 0.33 s. If each call restarted the delay, the panel would still be showing then.
    for (int i = 0; i < 17; ++i) {
        ui.CSM(0.3f);
        g.Step();
    }
    EXPECT_TRUE(panel->activeSelf()) << "0.28 s after the first call";
    for (int i = 0; i < 3; ++i) {
        ui.CSM(0.3f);
        g.Step();
    }
    EXPECT_FALSE(panel->activeSelf());
    // A call after the panel has gone must not bring it back, even half a second later.
    ui.CSM(0.3f);
    g.Step(30);
    EXPECT_FALSE(panel->activeSelf());
}

namespace {

/// A save with progress on the first challenge: the scene plays no reveal of its own.
std::unique_ptr<MemoryStore> Underway() {
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("Challenge", 0);
    store->SetInt("Challenge_Progression", 7);
    return store;
}

}  // namespace

TEST(UiManager, TheCurrentChallengeShowsOnTheStartScreenAndIsKeptForTheBoard) {
    GameSession g(Underway());
    g.Step();
    UiManager& ui = *UiManager::instance;
    EXPECT_TRUE(ui.ChallengeContainer->activeInHierarchy());
    EXPECT_FALSE(ui.NoMoreChallengesContainer->activeSelf());
    ui.ChallengeUpdate("Hit 25 orbs", "7", 25);
    EXPECT_EQ(ui.challenge_Name->text(), "Hit 25 orbs");
    EXPECT_EQ(ui.challenge_Value->text(), "7 / 25");
    // The target and the name are also kept in fields, apart from the texts on the start screen.
    EXPECT_EQ(ui.ChallengeInt_Value_gameover, 25);
    EXPECT_EQ(ui.Challenge_String_gameover, "Hit 25 orbs");
    ui.NoMoreChallenges();
    EXPECT_FALSE(ui.ChallengeContainer->activeSelf());
    EXPECT_TRUE(ui.NoMoreChallengesContainer->activeInHierarchy());
}

TEST(UiManager, TheChallengeRevealClosesTicksAndReopensInThreePointEightSeconds) {
    GameSession g(Underway());
    g.Step();
    UiManager& ui = *UiManager::instance;
    Animator& panel = *ui.ChallengePanel->GetComponent<Animator>();
    // Read before the routine starts, so the sample times count from its first step.
    const double t0 = g.t.time().time();
    ui.StartRoutine(ui.ChallengeAnimtion());
    struct Sample {
        double at;  // seconds after the start
        const char* state;
        bool container;
        bool tick;
    };
    // The times must rise, because the clock only moves forward between samples. They sit on
    // either side of the changes: closed at 0.9 s and open at 1.1 s puts the first reopening
    // between the two. The container stays hidden until the last sample, when the tick is gone
    // again.
    const Sample samples[] = {
        {0.0, "CM_Close", false, false}, {0.9, "CM_Close", false, false},
        {1.1, "CM_Open", false, true},   {1.9, "Cm_Tick", false, true},
        {2.9, "CM_Close", false, false}, {3.9, "CM_Open", true, false},
    };
    for (const Sample& s : samples) {
        g.StepUntil([&] { return g.t.time().time() - t0 >= s.at; });
        EXPECT_EQ(panel.currentState(), s.state) << s.at;
        EXPECT_EQ(ui.ChallengeContainer->activeSelf(), s.container) << s.at;
        EXPECT_EQ(ui.ChallengeTick->activeSelf(), s.tick) << s.at;
    }
}

TEST(UiManager, BoardStatisticsCountWholeAndExperienceInTwoDecimals) {
    GameSession g;
    g.Step();
    UiManager& ui = *UiManager::instance;
    PlayerStats& stats = *PlayerStats::instance;
    stats.Deaths = 12;
    // Above a thousand, so a grouping separator would show up in the text.
    stats.OrbsHit = 1045;
    // 12.3 has one decimal and 3 has none, so both lines show the padding to two.
    for (auto [xp, line] :
         {std::pair{3.0f, "XP Collected: +3.00"}, std::pair{12.3f, "XP Collected: +12.30"}}) {
        stats.XpCollected = xp;
        ui.Stats();
        EXPECT_EQ(ui.stats_XpCollected->text(), line);
    }
    EXPECT_EQ(ui.stats_Death->text(), "Deaths: +12");
    EXPECT_EQ(ui.stats_Orbscollected->text(), "Orbs Collected: +1045") << "no grouping";
}
