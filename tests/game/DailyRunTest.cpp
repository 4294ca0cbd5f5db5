// Today's run: its day, board and seed; the loadout it plays with, and what it leaves in the
// save when it is over.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "ball/Combo.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "platform/device/Random.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/GameSession.h"
#include "ui/BoardMoment.h"
#include "ui/UiManager.h"

namespace {

// The seconds sit on edges. -1 is the second before the epoch, so the division into days has to
// round down, not towards zero. 1798847999 and 1798848000 fall on either side of one midnight, and
// 1709251199 is the last second of a leap day.
TEST(DailyRun, TheDayAndItsBoardAreTheUtcDate) {
    const struct {
        int64_t seconds;
        const char* day;
    } cases[] = {
        {0, "1970-01-01"},          {-1, "1969-12-31"},         {1798848000, "2027-01-02"},
        {1798847999, "2027-01-01"}, {1709251199, "2024-02-29"}, {951782400, "2000-02-29"},
        {4102444800, "2100-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DailyRun::Date(c.seconds), c.day) << c.seconds;
        EXPECT_EQ(DailyRun::BoardId(DailyRun::Date(c.seconds)), std::string("daily-") + c.day);
    }
}

// The random source and the store are process-wide pointers, set here to locals without a scene,
// so BeginScene is exercised on its own.
TEST(DailyRun, TheRunAskedForIsSeededFromItsDayAndTheNextLoadIsAnOrdinaryOne) {
    EXPECT_NE(DailyRun::Seed("2027-01-02"), DailyRun::Seed("2027-01-03"));
    SeededRandom random(77);
    Random::SetCurrent(&random);
    MemoryStore save;
    save.SetInt("Drag", 4);
    KeyValueStore::SetCurrent(&save);

    // A request serves one BeginScene. The second call below has no request before it and
    // therefore begins an ordinary run.
    DailyRun::Request("2027-01-02");
    DailyRun::BeginScene({"Drag"});
    // A fresh generator with the day's seed gives the reference draw. The match shows that
    // BeginScene reseeded the source, which began at 77.
    SeededRandom expected(DailyRun::Seed("2027-01-02"));
    EXPECT_EQ(random.NextU32(), expected.NextU32()) << "every player's run starts alike";
    EXPECT_TRUE(DailyRun::active());
    EXPECT_EQ(DailyRun::date(), "2027-01-02");
    // "Drag" is in the list handed to BeginScene, so it reads as 0 through the current store
    // although the save holds 4.
    EXPECT_EQ(KeyValueStore::Current().GetInt("Drag"), 0);

    const SeededRandom::State before = random.state();
    DailyRun::BeginScene({"Drag"});
    EXPECT_FALSE(DailyRun::active());
    EXPECT_EQ(random.state().state, before.state) << "an ordinary load keeps the source going";
    // The address is compared, not only a value: the save itself has to be the current store
    // again.
    EXPECT_EQ(&KeyValueStore::Current(), &save);
    EXPECT_EQ(KeyValueStore::Current().GetInt("Drag"), 4);

    // Both pointers refer to locals of this test, so they are cleared before those go out of
    // scope.
    KeyValueStore::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    DailyRun::Reset();
}

/// A player with upgrades and a gadget bought, and $10.
std::unique_ptr<MemoryStore> Bought() {
    return GameSession::StoreWith([](MemoryStore& s) {
        s.SetInt("Drag Amount", 2);
        s.SetInt("Drag", 4);
        s.SetInt("Speed", 3);
        s.SetFloat("EzSpeed", 0.3f);
        s.SetString("Combo++", "Combo++");
        s.SetFloat("Currency", 10.0f);
        s.SetFloat("Reward", 0.0f);
    });
}

// A whole game on the purchases above, with a local leaderboard that the tests can read back. The
// two steps in the constructor let a test tap a button or look up the ball straight away.
struct DailySession : GameSession {
    DailySession()
        : GameSession(
              Bought(), 1, GameSession::EmptyField(), nullptr,
              {.ads = nullptr,
               .games = std::make_unique<LocalGamesClient>(LocalGamesClientDef{.player = "Ada"})}) {
        Step(2);
    }
    // The daily state is static and would leak into the next test. This body runs before the
    // GameSession base is torn down.
    ~DailySession() { DailyRun::Reset(); }
    // The cast holds because the constructor handed the engine a LocalGamesClient.
    LocalGamesClient& client() { return static_cast<LocalGamesClient&>(t.engine().games()); }
    GameObject* Ball() { return t.scene().Find("Ball"); }
    int loads() { return t.engine().scenes().loadCount(); }
    /// An orb in the ball's path to the right-hand border, then the fling into that border.
    void HitOneOrbAndDie() {
        // The orb is a bare tagged trigger without the game's orb components. It is counted as a
        // hit but adds no money, which is why a test that checks the payment sets the multiplier
        // itself.
        GameObject& orb = t.scene().CreateObject("Orb");
        orb.SetTag("Collectable");
        orb.transform().SetPosition({1.5f, 0.0f, 0.0f});
        orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.3f});
        Fling({530.0f, 480.0f});
        // A dead ball is gone from the scene, so the lookup by name returning null marks the end
        // of the run. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(StepUntil([&] { return Ball() == nullptr; }, 600)) << "the ball never died";
    }
};

TEST(DailyRun, DailyStartsTodaysRunWithNothingBoughtAndLeavesThePurchasesAsTheyWere) {
    DailySession g;
    ASSERT_EQ(g.Ball()->GetComponent<BallController>()->Launch, 7) << "3 + the saved \"Drag\"";
    // Later checks count loads from here: one for entering the daily run, a second for leaving its
    // board.
    const int loads = g.loads();
    ASSERT_TRUE(g.Tap("DailyButton"));
    g.Step();
    ASSERT_EQ(g.loads(), loads + 1);
    ASSERT_EQ(DailyRun::date(), DailyRun::Today());
    // "Drag" reads as 0 during the run, so the stock is 3 + 0 and not the 7 seen before the tap.
    EXPECT_EQ(g.Ball()->GetComponent<BallController>()->Launch, 3);
    EXPECT_FALSE(g.Ball()->GetComponent<Combo>()->enabled()) << "the gadget stays off";
    EXPECT_EQ(g.t.engine().ui().FindButton("StoreButton"), nullptr) << "nothing to buy mid-run";
    EXPECT_EQ(g.t.engine().ui().FindButton("DailyButton"), nullptr);

    g.HitOneOrbAndDie();
    // A run without an orb pays nothing, so the money check further down depends on this hit.
    ASSERT_EQ(GameManager::instance->orbs, 1);
    GameManager::instance->MoneyMutiplyer = 2.5f;  // what the orb's own burst would have added
    // The level is copied now because the manager is destroyed with its scene at the next load.
    const int level = GameManager::instance->LevelCount;
    // Tap is tried again on each frame until it succeeds, since the button cannot be tapped right
    // after the death.
    ASSERT_TRUE(g.StepUntil([&] { return g.Tap("ContinueButton"); }, 600));
    ASSERT_TRUE(g.StepUntil([&] { return g.loads() == loads + 2; }, 120));
    g.Step(2);

    EXPECT_FALSE(DailyRun::active()) << "the run after it is an ordinary one";
    EXPECT_EQ(g.Ball()->GetComponent<BallController>()->Launch, 7);
    // The checks from here on read the session's own store, after the daily run has ended.
    const KeyValueStore& save = g.t.store();
    EXPECT_EQ(save.GetInt("Drag Amount"), 2);
    EXPECT_EQ(save.GetInt("Drag"), 4);
    EXPECT_EQ(save.GetInt("Speed"), 3);
    EXPECT_FLOAT_EQ(save.GetFloat("EzSpeed"), 0.3f);
    EXPECT_EQ(save.GetString("Combo++"), "Combo++");
    // The $10 saved at the start plus the multiplier of 2.5 set above.
    EXPECT_FLOAT_EQ(save.GetFloat("Currency"), 12.5f) << "it earns money like any run";
    EXPECT_FALSE(save.HasKey("Level")) << "the all-time best is the free runs' own";
    EXPECT_EQ(save.GetString("DailyDate"), DailyRun::Today());
    EXPECT_EQ(save.GetInt("DailyLevel"), level);
    const std::vector<ScoreRow> board = g.client().Top(DailyRun::BoardId(DailyRun::Today()), 10);
    ASSERT_EQ(board.size(), 1u) << "the day's first run is on the day's board";
    EXPECT_EQ(board[0].score, level);
    g.Step(2);
    EXPECT_EQ(g.t.scene().Find("DailyStandingText")->GetComponent<Text>()->text(),
              fmt::format("Today's best: level {}  ·  rank 1", level))
        << "the start menu shows today's best and, once the board says it, the rank";
}

// The table is one sequence on one session, so each row depends on the rows before it.
TEST(DailyRun, OnlyABetterRunOfTheSameDayIsKeptAndReported) {
    DailySession g;
    const std::string today = DailyRun::Today();
    // The stored 9 belongs to another day. If the date were ignored, the first run's level 2 would
    // lose to it and the first row would fail.
    g.t.store().SetString("DailyDate", "2020-01-01");
    g.t.store().SetInt("DailyLevel", 9);
    DailyRun::Request(today);
    // Calling this directly makes the run a daily one without loading a scene, so the same
    // GameManager serves all the rows.
    DailyRun::BeginScene({});
    const struct {
        int level;
        int kept;
        size_t reported;
    } runs[] = {{2, 2, 1}, {2, 2, 1}, {1, 2, 1}, {5, 5, 2}};
    // Level 2 is kept and reported as the day's first. An equal 2 and a lower 1 change nothing,
    // and 5 replaces the best and adds a second row to the board. The row count therefore shows
    // how many reports were made, and the top row has to match the best kept.
    for (const auto& r : runs) {
        GameManager::instance->LevelCount = r.level;
        GameManager::instance->SaveLevelCount();
        g.Step();
        EXPECT_EQ(g.t.store().GetInt("DailyLevel"), r.kept) << r.level;
        const std::vector<ScoreRow> board = g.client().Top(DailyRun::BoardId(today), 10);
        ASSERT_EQ(board.size(), r.reported) << r.level;
        EXPECT_EQ(board[0].score, r.kept);
    }
    DailyRun::Reset();
}

}  // namespace

// Each row sets the all-time best and the day's best against each other, so a board that compared
// with the wrong one would show the wrong text. The level line appears only when the day's best
// stands. The first row is a new best that is not celebrated.
TEST(DailyRun, TheBoardMeasuresADailyRunAgainstTheDaysBestAndLeavesTheAllTimeOneAlone) {
    const std::string today = DailyRun::Today();
    struct Case {
        const char* name;
        int allTime;  // 0: no free run yet
        std::string day;
        int dayBest;
        int level;
        const char* best;
        bool levelLine;
        bool celebrated;
    } cases[] = {
        {"the day's first run, no free run yet", 0, "", 0, 1, "New Best Today: 1", false, false},
        {"over the day's best, under the all-time one", 9, today, 2, 3, "New Best Today: 3", false,
         true},
        {"under the day's best, over the all-time one", 1, today, 5, 3, "Today's best: 5", true,
         false},
        {"another day's best is not today's", 9, "2000-01-01", 5, 3, "New Best Today: 3", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailySession g;
        KeyValueStore& save = g.t.store();
        // A zero leaves the key out, as in a save without a free run, instead of storing a 0.
        if (c.allTime > 0) save.SetInt("Level", c.allTime);
        if (!c.day.empty()) {
            save.SetString("DailyDate", c.day);
            save.SetInt("DailyLevel", c.dayBest);
        }
        ASSERT_TRUE(g.Tap("DailyButton"));
        g.Step(2);
        // The level has to be in place before the ball dies, because the game over fills the board
        // from it.
        GameManager::instance->LevelCount = c.level;
        g.HitOneOrbAndDie();
        const UiManager& ui = *UiManager::instance;
        EXPECT_EQ(ui.HighScoreText->text(), c.best);
        EXPECT_EQ(ui.ScoreText->gameObject().activeSelf(), c.levelLine);
        const BoardMoment* moment = ui.GameoverPanel->GetComponent<BoardMoment>();
        g.Step(150);  // past the level card's landing
        EXPECT_EQ(moment->celebrated(), c.celebrated);
        // GetInt gives 0 for a missing key, so the row without a free run is covered by the same
        // comparison.
        EXPECT_EQ(save.GetInt("Level"), c.allTime) << "a daily run never moves the all-time best";
    }
}
