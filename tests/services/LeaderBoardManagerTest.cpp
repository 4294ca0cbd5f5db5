// The leaderboard through the whole scene: the silent sign-in, the toggle and the menu's
// button, the best level's submission and the screen that lists it.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/input/Key.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/MemoryScoreTable.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/SqliteScoreTable.h"
#include "platform/storage/SqliteStore.h"
#include "platform/ui/Text.h"
#include "services/LeaderBoard.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "support/GameSession.h"
#include "support/TempDir.h"

namespace {

// 23 Dec 2026, noon UTC.
constexpr int64_t kNoon = 1798027200;

// A whole scene on a local games client with a fixed player and a fixed clock, so rows and times
// are the same on each run. Tests can make reports fail or pass in their own store and score
// table. Two frames are run before the test begins, by which time the silent sign-in is done.
struct BoardSession : GameSession {
    explicit BoardSession(bool failReports = false,
                          std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryStore>(),
                          std::unique_ptr<ScoreTable> scores = nullptr)
        : GameSession(std::move(store), 1, GameSession::EmptyField(), nullptr,
                      {.ads = nullptr,
                       .games = std::make_unique<LocalGamesClient>(
                           LocalGamesClientDef{.scores = std::move(scores),
                                               .player = "Ada",
                                               .failReports = failReports,
                                               .now = [] { return kNoon; }})}) {
        Step(2);
    }
    LocalGamesClient& client() { return static_cast<LocalGamesClient&>(t.engine().games()); }
    LeaderBoardScreen& screen() { return *t.scene().FindObjectOfType<LeaderBoardScreen>(); }
    bool ScreenShown() { return screen().Panel->activeSelf(); }
    /// A row as it reads on screen ("" when it does not show).
    std::string Row(int i) {
        // The index must lie within the screen's rows; nothing here checks it. Rank, name and
        // level are joined by spaces, as in "1. Ada Level 8".
        const LeaderBoardScreen::RowView& row = screen().Rows[static_cast<size_t>(i)];
        if (!row.object->activeSelf()) return "";
        return row.rank->text() + " " + row.name->text() + " " + row.level->text();
    }
    /// The game over's best-level step for a run that reached `level`.
    void EndRun(int level) {
        // Calls the saving step directly and not the whole game over, so nothing else that ends a
        // run takes part.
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
    // The sign-in at start does not count as interactive. The later one through the button does,
    // which makes the count 1 at the end.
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
    // Login is a toggle: called while signed in, as here after the start, it signs the player out.
    LeaderBoardManager::instance->Login();
    ASSERT_FALSE(g.client().IsAuthenticated());
    ASSERT_TRUE(g.Tap("LeaderBoardButton"));
    g.Step();
    EXPECT_FALSE(g.ScreenShown());
    EXPECT_FALSE(g.client().IsAuthenticated());
    EXPECT_EQ(g.client().interactiveSignIns(), 0);
}

TEST(LeaderBoardManager, TheFirstBestIsKeptUnsubmittedAndEachBetterOneIsListedUnderThePlayersName) {
    BoardSession g;
    // With no earlier best the level is saved but not reported, so the board stays empty.
    g.EndRun(3);
    EXPECT_EQ(g.t.store().GetInt("Level"), 3);
    EXPECT_TRUE(g.client().Top(LeaderBoard::leaderboard_highest_level, 10).empty());
    // Against a best of 3, level 2 changes nothing. Level 5 is reported once, its repeat is no
    // improvement, and 8 is reported again. That leaves two rows, 8 and 5.
    g.EndRun(2);
    g.EndRun(5);
    g.EndRun(5);
    g.EndRun(8);
    EXPECT_EQ(g.t.log().Count("Faliure"), 0);

    ASSERT_TRUE(g.Tap("LeaderBoardButton"));
    g.Step();
    ASSERT_TRUE(g.ScreenShown());
    g.Step();  // the device's board arrives at the next frame
    EXPECT_EQ(g.Row(0), "1. Ada Level 8");
    EXPECT_EQ(g.Row(1), "2. Ada Level 5");
    // A hidden third row shows that neither the unsubmitted 3 nor the repeated 5 reached the
    // board.
    EXPECT_EQ(g.Row(2), "");
    ASSERT_TRUE(g.Tap("LeaderBoardCloseButton"));
    g.Step();
    EXPECT_FALSE(g.ScreenShown());
}

TEST(LeaderBoardManager, AFailedReportIsLoggedAndKeepsNothing) {
    BoardSession g(true);
    // This first best makes no report, so the run to level 4 is the one that fails and the log
    // line appears exactly once.
    g.EndRun(1);
    g.EndRun(4);
    EXPECT_EQ(g.t.log().Count("Faliure (no network)"), 1) << "the rules' word, and why";
    EXPECT_EQ(g.t.store().GetInt("Level"), 4) << "the save keeps the best either way";
    EXPECT_TRUE(g.client().Top(LeaderBoard::leaderboard_highest_level, 10).empty());
}

// The scores are the games service's, as an online board's would be: wiping the player's save
// with R takes the best level from the save, not the levels the service already took.
TEST(LeaderBoardManager, TheRKeyWipesTheSaveButLeavesTheServicesScores) {
    // Declared first so that it is destroyed last, after the stores that have their file in it.
    TempDir dir;
    const std::string save = dir / "save.db";
    {
        auto store = std::make_unique<SqliteStore>(save);
        // The table refers to the store itself, so it is made while the pointer still holds it.
        // Moving the pointer afterwards leaves the store where it is, and the reference stays
        // valid.
        auto scores = std::make_unique<SqliteScoreTable>(*store);
        BoardSession g(false, std::move(store), std::move(scores));
        // Level 2 is the first best and goes unreported; 6 beats it and becomes the single row.
        g.EndRun(2);
        g.EndRun(6);
        ASSERT_EQ(g.client().Top(LeaderBoard::leaderboard_highest_level, 10).size(), 1u);
        // Remembered so that the key press can be shown to cause exactly one reload.
        const int loads = g.t.engine().scenes().loadCount();
        g.t.input().KeyPress(Key::R);
        g.Step(3);
        ASSERT_EQ(g.t.engine().scenes().loadCount(), loads + 1);
        EXPECT_FALSE(g.t.store().HasKey("Level"));
        // With the saved level gone, this run counts as a first best again: it is stored but not
        // reported.
        g.EndRun(1);
        EXPECT_EQ(g.t.store().GetInt("Level"), 1) << "the first best after a wipe is stored";
    }
    // The session ended with the block above, so these values are read back from the file and not
    // from its memory.
    SqliteStore reopened(save);
    EXPECT_TRUE(reopened.startupNotice().empty()) << "the wiped save is still a save";
    EXPECT_EQ(reopened.GetInt("Level"), 1);
    const std::vector<ScoreRow> top =
        SqliteScoreTable(reopened).Top(LeaderBoard::leaderboard_highest_level, 10);
    ASSERT_EQ(top.size(), 1u) << "nothing was submitted after the wipe, nothing taken by it";
    EXPECT_EQ(top[0].score, 6);
    EXPECT_EQ(top[0].player, "Ada");
}

TEST(MemoryScoreTable, KeepsTheTenBestTheEarlierWinningATie) {
    MemoryScoreTable table;
    // Levels 1 to 12 are reached at times 101 to 112, so the later report of 12 at time 50 ties on
    // score but is earlier.
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(table.Report("b", {"Ada", i, 100 + i}).ok());
    ASSERT_TRUE(table.Report("b", {"Ada", 12, 50}).ok());
    ASSERT_TRUE(table.Report("other", {"Ada", 99, 1}).ok());
    // Asks for 20 to show that the table itself stops at ten. The list runs 12 (at 50), 12 (at
    // 112), 11 and so on down to 4, and the 99 on the other board stays out of it.
    const std::vector<ScoreRow> top = table.Top("b", 20);
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(top[0].reachedAt, 50);
    EXPECT_EQ(top[1].score, 12);
    EXPECT_EQ(top[9].score, 4);
}
