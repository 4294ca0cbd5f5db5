// The leaderboard through the whole scene: the silent sign-in, the toggle and the menu's
// button, the best level's submission and the screen that lists it.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/MemoryScoreTable.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Text.h"
#include "services/LeaderBoard.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "support/GameSession.h"

namespace {

// 23 Dec 2026, noon UTC.
constexpr int64_t kNoon = 1798027200;

struct BoardSession : GameSession {
    explicit BoardSession(bool failReports = false)
        : GameSession(
              std::make_unique<MemoryStore>(), 1, GameSession::EmptyField(), nullptr,
              {.ads = nullptr,
               .games = std::make_unique<LocalGamesClient>(LocalGamesClientDef{
                   .scores = nullptr, .player = "Ada", .failReports = failReports, .now = [] {
                       return kNoon;
                   }})}) {
        Step(2);
    }
    LocalGamesClient& client() { return static_cast<LocalGamesClient&>(t.engine().games()); }
    LeaderBoardScreen& screen() { return *t.scene().FindObjectOfType<LeaderBoardScreen>(); }
    bool ScreenShown() { return screen().Panel->activeSelf(); }
    std::string Row(int i) { return screen().Rows[static_cast<size_t>(i)]->text(); }
    /// The game over's best-level step for a run that reached `level`.
    void EndRun(int level) {
        GameManager::instance->LevelCount = level;
        GameManager::instance->SaveLevelCount();
        Step();
    }
};

}  // namespace

TEST(LeaderBoardManager, StartSignsInSilentlyAndTheToggleSignsOutAndInAgain) {
    BoardSession g;
    EXPECT_TRUE(g.client().initialized());
    EXPECT_TRUE(g.client().active());
    EXPECT_TRUE(g.client().IsAuthenticated());
    EXPECT_EQ(g.client().interactiveSignIns(), 0);
    EXPECT_EQ(g.screen().LoginLabel->text(), "Sign out of the leaderboard");

    ASSERT_TRUE(g.Tap("SettingsButton"));
    ASSERT_TRUE(g.Tap("LoginButton"));
    EXPECT_FALSE(g.client().IsAuthenticated());
    EXPECT_EQ(g.screen().LoginLabel->text(), "Sign in to the leaderboard");
    ASSERT_TRUE(g.Tap("LoginButton"));
    EXPECT_TRUE(g.client().IsAuthenticated());
    EXPECT_EQ(g.client().interactiveSignIns(), 1);
}

TEST(LeaderBoardManager, SignedOutTheLeaderboardButtonOpensNothingAndAsksForNoSignIn) {
    BoardSession g;
    LeaderBoardManager::instance->Login();
    ASSERT_FALSE(g.client().IsAuthenticated());
    ASSERT_TRUE(g.Tap("LeaderBoardButton"));
    g.Step();
    EXPECT_FALSE(g.ScreenShown());
    EXPECT_FALSE(g.client().IsAuthenticated());
    EXPECT_EQ(g.client().interactiveSignIns(), 0);
}

TEST(LeaderBoardManager, TheFirstBestIsKeptUnsubmittedAndEachBetterOneIsListedWithItsDate) {
    BoardSession g;
    g.EndRun(3);
    EXPECT_EQ(g.t.store().GetInt("Level"), 3);
    EXPECT_TRUE(g.client().Top(LeaderBoard::leaderboard_highest_level, 10).empty());
    g.EndRun(2);
    g.EndRun(5);
    g.EndRun(5);
    g.EndRun(8);
    EXPECT_EQ(g.t.log().Count("Faliure"), 0);

    ASSERT_TRUE(g.Tap("LeaderBoardButton"));
    g.Step();
    ASSERT_TRUE(g.ScreenShown());
    EXPECT_EQ(g.Row(0), "1.   Level 8   23 Dec 2026");
    EXPECT_EQ(g.Row(1), "2.   Level 5   23 Dec 2026");
    EXPECT_EQ(g.Row(2), "");
    ASSERT_TRUE(g.Tap("LeaderBoardCloseButton"));
    g.Step();
    EXPECT_FALSE(g.ScreenShown());
}

TEST(LeaderBoardManager, AFailedReportIsLoggedAndKeepsNothing) {
    BoardSession g(true);
    g.EndRun(1);
    g.EndRun(4);
    EXPECT_EQ(g.t.log().Count("Faliure"), 1);
    EXPECT_EQ(g.t.store().GetInt("Level"), 4) << "the save keeps the best either way";
    EXPECT_TRUE(g.client().Top(LeaderBoard::leaderboard_highest_level, 10).empty());
}

TEST(MemoryScoreTable, KeepsTheTenBestTheEarlierWinningATie) {
    MemoryScoreTable table;
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(table.Report("b", {"Ada", i, 100 + i}).ok());
    ASSERT_TRUE(table.Report("b", {"Ada", 12, 50}).ok());
    ASSERT_TRUE(table.Report("other", {"Ada", 99, 1}).ok());
    const std::vector<ScoreRow> top = table.Top("b", 20);
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(top[0].reachedAt, 50);
    EXPECT_EQ(top[1].score, 12);
    EXPECT_EQ(top[9].score, 4);
}
