// The Ranks screen against a games service that answers when the test says: each state in
// words, the player's own rank among its neighbours, a card that fits its rows, and the tabs.
#include <gtest/gtest.h>

#include "game/DailyRun.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/LeaderBoard.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "services/WatchRequest.h"
#include "support/GameSession.h"

namespace {

/// The device's service, but a board arrives only when the test answers for the server.
class HeldBoards : public LocalGamesClient {
  public:
    HeldBoards() : LocalGamesClient(LocalGamesClientDef{.player = "Ada"}) {}
    void LoadBoard(std::string_view leaderboardId, int count, int radius,
                   BoardCompletion done) override {
        // One entry per request, in the order made, so an index into this list also picks the
        // matching completion in the held list.
        asked.emplace_back(leaderboardId);
        (void)count;
        (void)radius;
        // Kept instead of called: the screen stays in its loading state until the test answers
        // this request.
        held.push_back(std::move(done));
    }
    // Index i counts requests from 0 in the order the screen made them and must be below the
    // number held. The completion is called but not removed, so a test can answer the same request
    // twice, as the Today test does.
    void Answer(size_t i, bool success, const BoardPage& page, const std::string& reason = {}) {
        held[i](success, page, reason);
    }
    void LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                    ReplayCompletion done) override {
        // Board and player are joined as "board/player", so one string comparison checks both.
        replaysAsked.push_back(std::string(leaderboardId) + "/" + std::string(playerId));
        heldReplays.push_back(std::move(done));
    }
    std::vector<std::string> asked;
    std::vector<BoardCompletion> held;
    std::vector<std::string> replaysAsked;
    std::vector<ReplayCompletion> heldReplays;
};

// The name doubles as the player id. A test that must tell the two apart sets them itself, as the
// watch test does.
BoardRow Row(int64_t rank, const char* name, int64_t level, bool verified = false,
             bool self = false) {
    return {.rank = rank,
            .playerId = name,
            .name = name,
            .level = level,
            .verified = verified,
            .self = self};
}

/// Ranks 1 to `n`, levels falling from 50.
BoardPage Best(int n) {
    BoardPage page;
    // The offline case expects the status to print this stamp as "02 Jan", so the two change
    // together.
    page.fetchedAt = 1798848000;
    // Rank 1 gets level 51 - 1 = 50 and rank 10 gets level 41. No row is marked as the player's
    // own.
    for (int i = 1; i <= n; ++i) page.top.push_back(Row(i, "Bo", 51 - i));
    return page;
}

// Starts a game on an empty field and opens the board in the constructor, so request 0, for the
// all-time board, is already waiting when a test body begins. Later tab changes add requests 1, 2
// and so on.
struct RanksSession : GameSession {
    RanksSession()
        : GameSession(nullptr, 1, GameSession::EmptyField(), nullptr,
                      {.ads = nullptr, .games = std::make_unique<HeldBoards>()}) {
        Step(2);
        LeaderBoardManager::instance->ShowLeaderBoard();
    }
    // The cast holds because the constructor above hands the engine a HeldBoards.
    HeldBoards& client() { return static_cast<HeldBoards&>(t.engine().games()); }
    LeaderBoardScreen& screen() { return *LeaderBoardScreen::live; }
    std::string status() {
        // A hidden status line reads as empty, whatever text it still holds.
        return screen().Status->gameObject().activeSelf() ? screen().Status->text() : "";
    }
    /// The rows as they read, and "..." where the gap shows.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const LeaderBoardScreen::RowView& r : screen().Rows) {
            // Row views that are switched off are skipped, so the size of the result is the number
            // of rows the player sees.
            if (!r.object->activeSelf()) continue;
            out.push_back(r.rank->text() + " " + r.name->text() + " " + r.level->text() +
                          (r.verified->activeSelf() ? " v" : "") +
                          (r.highlight->gameObject().activeSelf() ? " *" : ""));
        }
        return out;
    }
    float cardHeight() { return screen().Card->sizeDelta().y; }
};

TEST(LeaderBoardScreen, EachStateOfTheBoardIsSaidInWordsAndNeverLeavesABlankPanel) {
    BoardPage old = Best(2);
    // Staleness is what separates offline from error: both answers fail, but this page still
    // brings two rows to show.
    old.stale = true;
    const struct {
        const char* what;
        bool success;
        BoardPage page;
        const char* reason;
        const char* status;
        size_t rows;
    } cases[] = {
        {"filled", true, Best(3), "", "Beat your best level to get on this board", 3},
        {"empty",
         true,
         {},
         "",
         "No one is on this board yet: beat your best level to be the first",
         0},
        {"offline", false, old, "cannot reach the server", "Offline: the board as of 02 Jan, ", 2},
        {"error",
         false,
         {},
         "the server answered 500",
         "The board could not be loaded (the server answered 500)",
         0},
    };
    // Each case gets its own session, so its board request is always number 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RanksSession g;
        ASSERT_TRUE(g.screen().open());
        EXPECT_EQ(g.status(), "Loading the board...");
        ASSERT_EQ(g.client().asked,
                  std::vector<std::string>{LeaderBoard::leaderboard_highest_level});
        g.client().Answer(0, c.success, c.page, c.reason);
        // Only the start is compared, because the offline text goes on with a time and the reason.
        EXPECT_EQ(g.status().substr(0, std::string(c.status).size()), c.status);
        if (std::string(c.what) == "offline") {
            EXPECT_NE(g.status().find("(cannot reach the server)"), std::string::npos);
        }
        EXPECT_EQ(g.rows().size(), c.rows);
    }
}

// Three requests are in play: 0 from opening, 1 from Today and 2 from the return to AllTime.
// Answering 2 before 1 lets the abandoned tab's reply arrive last.
TEST(LeaderBoardScreen, TheLastBoardStaysWhenTheNextFetchFailsAndSaysItIsOld) {
    RanksSession g;
    g.client().Answer(0, true, Best(4));
    g.screen().ShowTab(LeaderBoardScreen::Tab::Today);
    g.screen().ShowTab(LeaderBoardScreen::Tab::AllTime);
    EXPECT_EQ(g.status(), "Loading the board...");
    EXPECT_EQ(g.rows().size(), 4u) << "the board shown before stays while the next one loads";
    g.client().Answer(2, false, {}, "the server did not answer in time");
    EXPECT_EQ(g.rows().size(), 4u);
    EXPECT_NE(g.status().find("Offline: the board as of"), std::string::npos) << g.status();
    // This page has one row, so a screen that accepted it would drop from four rows to one.
    g.client().Answer(1, true, Best(1));
    EXPECT_EQ(g.rows().size(), 4u) << "the today tab's late answer is not this tab's board";
}

TEST(LeaderBoardScreen, ThePlayersRankShowsAmongItsNeighboursBelowTheTenBestWithItsMark) {
    {
        // The braces end this session before the next one starts, since the game's singletons
        // belong to the live session.
        RanksSession g;
        BoardPage page = Best(10);
        page.top[0].verified = true;
        // Levels are 60 - rank, so rank 42 has level 18. Five neighbours and ten best make the 15
        // rows expected below.
        for (int64_t rank = 40; rank <= 44; ++rank)
            page.around.push_back(
                Row(rank, rank == 42 ? "Ada" : "Cy", 60 - rank, rank == 41, rank == 42));
        g.client().Answer(0, true, page);
        const std::vector<std::string> rows = g.rows();
        ASSERT_EQ(rows.size(), 15u);
        EXPECT_EQ(rows[0], "1. Bo Level 50 v");
        EXPECT_EQ(rows[9], "10. Bo Level 41");
        EXPECT_EQ(rows[10], "40. Cy Level 20");
        EXPECT_EQ(rows[11], "41. Cy Level 19 v");
        EXPECT_EQ(rows[12], "42. Ada Level 18 *");
        EXPECT_TRUE(g.screen().Gap->activeSelf());
        EXPECT_EQ(g.status(), "");
    }

    // In the ten best, the player's row is lit where it stands, and nothing repeats it.
    RanksSession h;
    BoardPage inTop = Best(5);
    inTop.top[2] = Row(3, "Ada", 48, false, true);
    // Ranks 2 to 4 arrive in both lists. Showing both in full would give eight rows; five proves
    // the overlap is dropped.
    inTop.around = {inTop.top[1], inTop.top[2], inTop.top[3]};
    h.client().Answer(0, true, inTop);
    ASSERT_EQ(h.rows().size(), 5u);
    EXPECT_EQ(h.rows()[2], "3. Ada Level 48 *");
    EXPECT_FALSE(h.screen().Gap->activeSelf());
}

TEST(LeaderBoardScreen, TheCardFitsItsRowsAndTheCloseButtonStaysOnIt) {
    RanksSession g;
    g.client().Answer(0, true, Best(1));
    const float one = g.cardHeight();
    g.screen().ShowTab(LeaderBoardScreen::Tab::Today);
    g.client().Answer(1, true, Best(10));
    const float ten = g.cardHeight();
    // Going from one row to ten adds nine rows of 70, or 630, with the title, tabs and button
    // taking the same room in both.
    EXPECT_FLOAT_EQ(ten - one, 9 * 70.0f) << "a row's height for each row more, no more";
    EXPECT_LT(one, 800.0f) << "one entry is a short card";
    const RectTransform& close = *g.screen().CloseButton;
    // Heights are measured from the card's centre: the button's centre less half its height is its
    // lower edge, and -ten / 2 is the card's. The ten-row card is the one on show.
    EXPECT_GE(close.anchoredPosition().y - close.sizeDelta().y / 2, -ten / 2)
        << "the close button ends inside the card";
}

TEST(LeaderBoardScreen, TodayIsTheDaysBoardAndSigningOutClearsTheBoardSayingHowToSignIn) {
    RanksSession g;
    g.screen().ShowTab(LeaderBoardScreen::Tab::Today);
    ASSERT_EQ(g.client().asked.size(), 2u);
    EXPECT_EQ(g.client().asked[1], DailyRun::BoardId(DailyRun::Today()));
    g.client().Answer(1, true, {});
    EXPECT_EQ(g.status(), "No one has played today's run yet: press Daily to be the first");

    // The same request is answered again, now with rows, so that signing out has something to
    // clear.
    g.client().Answer(1, true, Best(3));
    ASSERT_EQ(g.rows().size(), 3u);
    g.client().SignOut();
    g.Step();
    EXPECT_EQ(g.status(), "Signed out: sign in from Settings to see the ranks");
    EXPECT_TRUE(g.rows().empty());
}

TEST(LeaderBoardScreen, WatchFetchesTheEntrysRunAndHandsItOverOrSaysWhyNot) {
    // A static flag shared by the tests in this program, set before the session and put back at
    // the end so that the next test finds watching off.
    WatchRequest::supported = true;
    RanksSession g;
    BoardPage page = Best(2);
    page.top[1].name = "Cy";
    // With id and name different, the checks below show that the request carries the id while the
    // messages use the name.
    page.top[1].playerId = "p-cy";
    g.client().Answer(0, true, page);
    ASSERT_TRUE(g.screen().Rows[1].watch->gameObject().activeSelf());

    // The argument is a row index from 0, so 1 is the entry of rank 2.
    g.screen().Watch(1);
    EXPECT_EQ(g.client().replaysAsked,
              std::vector<std::string>{LeaderBoard::leaderboard_highest_level + "/p-cy"});
    EXPECT_EQ(g.status(), "Fetching Cy's run...");
    g.client().heldReplays[0](false, {}, "no recording is kept for this entry");
    EXPECT_EQ(g.status(), "Cy's run cannot be watched: no recording is kept for this entry");
    EXPECT_FALSE(WatchRequest::pending());

    g.screen().Watch(1);
    // The second Watch made a new request, held at index 1; the refused one is still at 0.
    g.client().heldReplays[1](true, "OFRP-bytes", {});
    ASSERT_TRUE(WatchRequest::pending());
    EXPECT_EQ(WatchRequest::Take(), "OFRP-bytes");
    WatchRequest::supported = false;
}

// Where no program plays a run (the browser's page), the board offers nothing to watch.
TEST(LeaderBoardScreen, NoWatchWhereRunsCannotBePlayed) {
    RanksSession g;
    g.client().Answer(0, true, Best(1));
    // The row itself is filled, so it is the lack of support that hides its button.
    EXPECT_FALSE(g.screen().Rows[0].watch->gameObject().activeSelf());
}

}  // namespace
