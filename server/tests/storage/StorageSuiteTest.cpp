// One suite for every storage backend: what the API relies on, checked the same way on each.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "storage/Storage.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

// Runs the same tests against SQLite and PostgreSQL, each on a fresh TestDatabase that SetUp opens
// as a Storage. The first tests cover players, boards and ranks, with the helpers submitting
// scores and ExpectRanksMatch comparing Rank() with an expected order, which the Oracle works out
// for random input. Later ones cover schema upgrades and the verification queue, where a run goes
// through Enqueue, Claim and Finish before it reaches a board. Times are passed in as plain
// numbers, so leases expire without any waiting.
class StorageSuite : public ::testing::TestWithParam<Backend> {
  protected:
    // An empty db() means the backend cannot be used here, with why() giving the reason. The test
    // is then skipped, unless PostgresRequired() turns the gap into a failure. Both ways out leave
    // storage_ null, and the test body does not run.
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (database_->db().empty()) {
            if (PostgresRequired()) FAIL() << database_->why();
            GTEST_SKIP() << "SKIPPED: " << database_->why();
        }
        auto opened = database_->Open();
        ASSERT_TRUE(opened.ok()) << opened.error();
        storage_ = std::move(*opened);
    }

    // The counter gives each player in a test a different token hash, which CreatePlayer needs
    // because it refuses a hash already in use. An empty name skips SetName.
    int64_t NewPlayer(const std::string& name = "") {
        auto id = storage_->CreatePlayer(fmt::format("hash-{}", nextHash_++), 1000);
        EXPECT_TRUE(id.ok()) << id.failure().message;
        if (!name.empty()) {
            EXPECT_TRUE(storage_->SetName(id.value(), name).ok());
        }
        return id.value();
    }

    // A failed call is recorded and yields a default outcome, so the test carries on to its own
    // checks. ASSERT cannot be used here, as it needs a function returning void.
    SubmitOutcome Submit(int64_t player, int level, const std::string& board = "alltime") {
        auto outcome = storage_->SubmitScore({board, player, level, false, 5000, {}});
        EXPECT_TRUE(outcome.ok()) << outcome.failure().message;
        return outcome.ok() ? outcome.value() : SubmitOutcome{};
    }

    std::vector<BoardEntry> Top(int limit, const std::string& board = "alltime") {
        auto top = storage_->Top(board, limit);
        EXPECT_TRUE(top.ok()) << top.failure().message;
        return top.ok() ? top.value() : std::vector<BoardEntry>{};
    }

    // Every player's rank, by Rank(), against the order an oracle keeps: best level down, then
    // who reached it first.
    void ExpectRanksMatch(const std::vector<std::pair<int64_t, int>>& order) {
        // Ranks start at 1, so index 0 must hold rank 1. A failed ASSERT leaves only this helper,
        // not the test that called it.
        for (size_t i = 0; i < order.size(); ++i) {
            auto rank = storage_->Rank("alltime", order[i].first);
            ASSERT_TRUE(rank.ok()) << rank.failure().message;
            ASSERT_TRUE(rank.value().has_value());
            EXPECT_EQ(rank.value()->rank, static_cast<int64_t>(i + 1))
                << "player " << order[i].first;
            EXPECT_EQ(rank.value()->level, order[i].second);
        }
    }

    // Declared before storage_, so that the storage is destroyed first and its database after it.
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Storage> storage_;
    int nextHash_ = 0;
};

// A reference board: each player's best and the moment (a counter) they reached it.
class Oracle {
  public:
    // An equal or lower level returns before the clock is read, so the player keeps the earlier
    // moment. With 4 at moment 0, another 4 changes nothing, while a later 6 replaces both the
    // level and the moment.
    void Submit(int64_t player, int level) {
        auto it = best_.find(player);
        if (it != best_.end() && it->second.first >= level) return;
        best_[player] = {level, clock_++};
    }
    // Levels are negated so that one ascending sort puts the highest first and, among equals, the
    // earliest. Level 6 at moment 1 and level 4 at moments 0 and 2 sort as (-6, 1), (-4, 0), (-4,
    // 2). Moments are unique, so the player id never decides.
    std::vector<std::pair<int64_t, int>> Order() const {
        std::vector<std::tuple<int, int64_t, int64_t>> rows;
        for (const auto& [player, best] : best_)
            rows.emplace_back(-best.first, best.second, player);
        std::sort(rows.begin(), rows.end());
        std::vector<std::pair<int64_t, int>> order;
        for (const auto& [negLevel, at, player] : rows) order.emplace_back(player, -negLevel);
        return order;
    }

  private:
    std::map<int64_t, std::pair<int, int64_t>> best_;
    int64_t clock_ = 0;
};

TEST_P(StorageSuite, PlayersAreFoundByTheirTokensHashOnly) {
    auto id = storage_->CreatePlayer("aaaa", 1);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(storage_->SetName(id.value(), "Nova").ok());
    auto found = storage_->FindPlayer("aaaa");
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_EQ(found.value()->id, id.value());
    EXPECT_EQ(found.value()->name, "Nova");
    EXPECT_EQ(found.value()->tokenHash, "aaaa");
    // One character off is a miss, and a miss is a successful call with an empty value, not a
    // failure.
    auto missing = storage_->FindPlayer("aaab");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value());
    // A hash belongs to one player.
    EXPECT_FALSE(storage_->CreatePlayer("aaaa", 2).ok());
}

TEST_P(StorageSuite, ABoardKeepsEachPlayersBest) {
    int64_t a = NewPlayer("A");
    EXPECT_TRUE(Submit(a, 5).improved);
    SubmitOutcome lower = Submit(a, 3);
    EXPECT_FALSE(lower.improved);
    EXPECT_EQ(lower.best, 5);
    // Equalling the best is not an improvement; only a higher level is.
    EXPECT_FALSE(Submit(a, 5).improved);
    EXPECT_TRUE(Submit(a, 7).improved);
    auto top = Top(10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].level, 7);
    EXPECT_EQ(top[0].name, "A");
    // Boards are apart: the daily board has not heard of it.
    EXPECT_TRUE(Top(10, "daily-2027-01-02").empty());
    // A player with no score on a board gets an empty rank, not an error.
    auto rank = storage_->Rank("daily-2027-01-02", a);
    ASSERT_TRUE(rank.ok());
    EXPECT_FALSE(rank.value());
}

TEST_P(StorageSuite, EqualLevelsRankByWhoReachedThemFirst) {
    int64_t a = NewPlayer("A"), b = NewPlayer("B"), c = NewPlayer("C"), d = NewPlayer("D");
    Submit(a, 4);
    Submit(b, 6);
    Submit(c, 4);
    Submit(d, 2);
    Submit(d, 4);  // reaches 4 last
    Submit(a, 3);  // no better: keeps its place
    auto top = Top(10);
    std::vector<int64_t> ids;
    for (const auto& entry : top) ids.push_back(entry.playerId);
    // B leads with 6. A, C and D all hold 4 and follow in the order they reached it; A's later 3
    // does not move it, and D's earlier 2 earns it no place ahead of C.
    EXPECT_EQ(ids, (std::vector<int64_t>{b, a, c, d}));
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].rank, static_cast<int64_t>(i + 1));
    ExpectRanksMatch({{b, 6}, {a, 4}, {c, 4}, {d, 4}});
}

// Thousands of improvements over a few levels: the ties span several tie buckets, and players
// leave buckets as they climb.
TEST_P(StorageSuite, RanksAgreeWithAFullSortAcrossTieBuckets) {
    // A fixed seed gives the same submissions on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<int64_t> players;
    for (int i = 0; i < 300; ++i) players.push_back(NewPlayer());
    Oracle oracle;
    // Storage and oracle get the same submissions in the same order, which is what lets the
    // oracle's counter settle ties the way the storage must.
    for (int i = 0; i < 2500; ++i) {
        int64_t player = players[random() % players.size()];
        int level = static_cast<int>(random() % 12);
        Submit(player, level);
        oracle.Submit(player, level);
    }
    auto order = oracle.Order();
    ExpectRanksMatch(order);
    auto top = Top(100);
    ASSERT_EQ(top.size(), 100u);
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].playerId, order[i].first);

    // Both ends of the board, their neighbours and a place in the middle. Positions index the
    // oracle's order, which holds only players who have submitted.
    for (size_t at : {size_t{0}, size_t{1}, size_t{150}, order.size() - 2, order.size() - 1}) {
        auto around = storage_->Around("alltime", order[at].first, 3);
        ASSERT_TRUE(around.ok() && around.value());
        // The window is three places either side, cut off at the ends. Index 0 gives 0 to 4, so
        // four entries; index 150 gives 147 to 154, so seven. The end is exclusive.
        size_t from = at >= 3 ? at - 3 : 0, to = std::min(order.size(), at + 4);
        ASSERT_EQ(around.value()->entries.size(), to - from) << "around rank " << at + 1;
        for (size_t i = from; i < to; ++i) {
            const BoardEntry& entry = around.value()->entries[i - from];
            EXPECT_EQ(entry.playerId, order[i].first);
            EXPECT_EQ(entry.rank, static_cast<int64_t>(i + 1));
        }
        EXPECT_EQ(around.value()->me.rank, static_cast<int64_t>(at + 1));
    }
}

TEST_P(StorageSuite, AroundIsEmptyForAPlayerWithNoScoreAndJustThemWithRadiusZero) {
    int64_t a = NewPlayer(), b = NewPlayer();
    Submit(a, 3);
    // B exists but has not submitted yet, so the call succeeds with no value.
    auto none = storage_->Around("alltime", b, 5);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value());
    Submit(b, 9);
    auto alone = storage_->Around("alltime", a, 0);
    ASSERT_TRUE(alone.ok() && alone.value());
    ASSERT_EQ(alone.value()->entries.size(), 1u);
    // B's 9 puts A second. The entry carries its rank on the whole board, not its place in the
    // returned window.
    EXPECT_EQ(alone.value()->entries[0].rank, 2);
}

// Submissions from many threads at once: no count lost or doubled, no deadlock.
TEST_P(StorageSuite, ConcurrentSubmissionsKeepTheCountsWhole) {
    std::vector<int64_t> players;
    for (int i = 0; i < 24; ++i) players.push_back(NewPlayer());
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own generator, because std::mt19937 must not be shared without a
            // lock. The seeds differ, so the threads send different sequences.
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 60; ++i) {
                int64_t player = players[random() % players.size()];
                if (!storage_
                         ->SubmitScore(
                             {"alltime", player, static_cast<int>(random() % 8), false, 1, {}})
                         .ok())
                    ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Whatever the interleaving, the ranks of those on the board are 1..n, each once, in the
    // order of the top list.
    auto top = Top(100);
    // The limit of 100 is above the 24 players, so this list is the whole board and its length is
    // the n that ranks must reach. Players never drawn are simply absent.
    for (size_t i = 0; i < top.size(); ++i) {
        auto rank = storage_->Rank("alltime", top[i].playerId);
        ASSERT_TRUE(rank.ok() && rank.value());
        EXPECT_EQ(rank.value()->rank, static_cast<int64_t>(i + 1));
    }
}

TEST_P(StorageSuite, AnOlderSchemaIsUpgradedWithItsScores) {
    storage_.reset();
    TestDatabase old(GetParam());
    {
        // The inner scope closes the version 1 storage before rows are added and the database is
        // opened again for the upgrade.
        auto v1 = old.Open(1);
        ASSERT_TRUE(v1.ok()) << v1.error();
    }
    // Scores as the first schema kept them: three players (ids 1 to 3), two tied on 5.
    old.Exec(
        "INSERT INTO players (token_hash, name, created_at) VALUES"
        " ('h1', 'one', 0), ('h2', 'two', 0), ('h3', 'three', 0);"
        "INSERT INTO scores (board, player_id, level, reached_at) VALUES"
        " ('alltime', 1, 5, 300), ('alltime', 2, 5, 100), ('alltime', 3, 8, 200);");
    auto upgraded = old.Open();
    ASSERT_TRUE(upgraded.ok()) << upgraded.error();
    storage_ = std::move(*upgraded);
    // Players 1 and 2 tie on 5, but player 2 reached it at 100 and player 1 at 300, so the upgrade
    // must order them by time and not by id.
    ExpectRanksMatch({{3, 8}, {2, 5}, {1, 5}});
    // Counting goes on from the upgraded scores: a new 5 ranks after both.
    int64_t four = NewPlayer();
    Submit(four, 5);
    ExpectRanksMatch({{3, 8}, {2, 5}, {1, 5}, {four, 5}});
    // Kept from before replays: shown as not verified.
    for (const BoardEntry& entry : Top(10)) EXPECT_FALSE(entry.verified);
}

TEST_P(StorageSuite, ANewerSchemaIsRefusedNamingBothVersions) {
    storage_.reset();
    // 9 has to stay above Storage::kSchemaVersion, or the database would no longer look newer than
    // the code.
    database_->Exec("UPDATE schema_version SET version = 9");
    auto refused = database_->Open();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("version 9"), std::string::npos) << refused.error();
    EXPECT_NE(refused.error().find(fmt::format("version {}", Storage::kSchemaVersion)),
              std::string::npos)
        << refused.error();
}

TEST_P(StorageSuite, PingAnswers) { EXPECT_TRUE(storage_->Ping().ok()); }

// [SECTION] The verification queue

RunSubmission RunOf(int64_t player, const std::string& bytes, int claimed = 5,
                    const std::string& board = "alltime") {
    // The bytes stand in for their own hash: the storage only compares it.
    return RunSubmission{board, player, claimed, bytes, "hash-of-" + bytes, 7000};
}

TEST_P(StorageSuite, ARunIsQueuedOnceAndBelongsToItsFirstSender) {
    int64_t a = NewPlayer(), b = NewPlayer();
    auto first = storage_->Enqueue(RunOf(a, "run one"));
    ASSERT_TRUE(first.ok()) << first.failure().message;
    EXPECT_EQ(first.value().kind, EnqueueOutcome::Kind::Queued);
    const int64_t id = first.value().submission.id;

    // Only the first case may return the first run's id. The same bytes on another board make a
    // separate submission, so a run is told apart by board as well as by hash.
    const struct {
        const char* what;
        RunSubmission run;
        EnqueueOutcome::Kind kind;
        bool sameId;
    } cases[] = {
        {"the same bytes again", RunOf(a, "run one", 9), EnqueueOutcome::Kind::Resubmitted, true},
        {"another player's copy", RunOf(b, "run one"), EnqueueOutcome::Kind::TakenByAnother, false},
        {"the same run on the daily board", RunOf(a, "run one", 5, "daily-2027-01-02"),
         EnqueueOutcome::Kind::Queued, false},
        {"another run", RunOf(a, "run two"), EnqueueOutcome::Kind::Queued, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto outcome = storage_->Enqueue(c.run);
        ASSERT_TRUE(outcome.ok()) << outcome.failure().message;
        EXPECT_EQ(outcome.value().kind, c.kind);
        // No id is compared when the run belongs to another player; the outcome's kind is all that
        // is checked.
        if (c.kind != EnqueueOutcome::Kind::TakenByAnother) {
            EXPECT_EQ(outcome.value().submission.id == id, c.sameId);
        }
    }
    auto found = storage_->FindSubmission(id);
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_EQ(found.value()->playerId, a);
    // The resubmission claimed 9, yet the first claim of 5 stands.
    EXPECT_EQ(found.value()->claimedLevel, 5) << "a resubmission changes nothing";
    EXPECT_EQ(found.value()->status, SubmissionStatus::Queued);
    auto stats = storage_->Stats(7000);
    ASSERT_TRUE(stats.ok());
    // The three are run one on each of the two boards, and run two. The resubmission and the other
    // player's copy add nothing.
    EXPECT_EQ(stats.value().queued, 3);
}

TEST_P(StorageSuite, AFinishedRunReachesTheBoardAtItsReproducedLevelOnce) {
    int64_t a = NewPlayer("A"), b = NewPlayer("B");
    // The claim of 9 differs from the 7 the verdict reports below, so the board shows which of the
    // two it uses.
    ASSERT_TRUE(storage_->Enqueue(RunOf(a, "honest", 9)).ok());
    ASSERT_TRUE(storage_->Enqueue(RunOf(b, "forged", 50)).ok());
    Submit(b, 3);  // a score kept from before verification

    // The arguments are the worker, the current time and the lease length. The run queued first is
    // handed out first, as the replay check shows.
    auto job = storage_->Claim("w1", 10000, 60000);
    ASSERT_TRUE(job.ok() && job.value()) << (job.ok() ? "empty" : job.failure().message);
    EXPECT_EQ(job.value()->replay, "honest");
    EXPECT_EQ(job.value()->claimedLevel, 9);
    EXPECT_EQ(job.value()->attempt, 1);
    auto done = storage_->Finish(*job.value(), {true, 7, "", 0.2}, 10100);
    ASSERT_TRUE(done.ok() && done.value());
    // A second finish of the same claim (a retried call) writes nothing more.
    auto again = storage_->Finish(*job.value(), {true, 8, "", 0.2}, 10200);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value());

    auto forged = storage_->Claim("w1", 10300, 60000);
    ASSERT_TRUE(forged.ok() && forged.value());
    ASSERT_TRUE(
        storage_
            ->Finish(*forged.value(), {false, 0, "claimed level 50, reached level 2", 3.0}, 10400)
            .ok());
    // Both runs are finished, so nothing is left to claim, and an empty queue is a success with no
    // value.
    auto empty = storage_->Claim("w1", 10500, 60000);
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(empty.value());

    auto top = Top(10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].playerId, a);
    EXPECT_EQ(top[0].level, 7);
    EXPECT_TRUE(top[0].verified);
    // The refused claim of 50 leaves B's earlier 3 as it was, still not verified.
    EXPECT_EQ(top[1].level, 3);
    EXPECT_FALSE(top[1].verified);
    auto rank = storage_->Rank("alltime", a);
    ASSERT_TRUE(rank.ok() && rank.value());
    EXPECT_TRUE(rank.value()->verified);

    auto verified = storage_->FindSubmission(job.value()->id);
    ASSERT_TRUE(verified.ok() && verified.value());
    EXPECT_EQ(verified.value()->status, SubmissionStatus::Verified);
    EXPECT_EQ(verified.value()->level, 7);
    EXPECT_TRUE(verified.value()->improved);
    auto refused = storage_->FindSubmission(forged.value()->id);
    ASSERT_TRUE(refused.ok() && refused.value());
    EXPECT_EQ(refused.value()->status, SubmissionStatus::Refused);
    EXPECT_EQ(refused.value()->reason, "claimed level 50, reached level 2");

    auto replay = storage_->ReplayOf("alltime", a);
    ASSERT_TRUE(replay.ok() && replay.value());
    EXPECT_EQ(*replay.value(), "honest");
    auto none = storage_->ReplayOf("alltime", b);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value()) << "a refused run is no entry's replay";

    auto stats = storage_->Stats(10500);
    ASSERT_TRUE(stats.ok());
    EXPECT_EQ(stats.value().queued, 0);
    EXPECT_EQ(stats.value().verified, 1);
    EXPECT_EQ(stats.value().refused, 1);
    EXPECT_EQ(stats.value().workersAlive, 1);
    ASSERT_EQ(stats.value().buckets.size(), kVerifyBucketCount);
    // Each run is expected alone in its bucket, so 0.2 and 3.0 seconds must fall into different
    // ones.
    EXPECT_EQ(stats.value().buckets[VerifyBucketOf(0.2)], 1);
    EXPECT_EQ(stats.value().buckets[VerifyBucketOf(3.0)], 1);
    // 0.2 and 3.0 make 3.2. Had the repeated finish been counted, the sum would be 3.4.
    EXPECT_DOUBLE_EQ(stats.value().secondsSum, 3.2);
    // The last call from w1 came at 10500, so one millisecond past kWorkerAliveMs it no longer
    // counts as alive.
    EXPECT_EQ(storage_->Stats(10500 + kWorkerAliveMs + 1).value().workersAlive, 0);
}

TEST_P(StorageSuite, ARunWhoseWorkerDiedIsTakenAgainAndCountsOnce) {
    int64_t a = NewPlayer();
    ASSERT_TRUE(storage_->Enqueue(RunOf(a, "run", 4)).ok());
    // The lease runs from 0 for 1000 ms: a claim at 999 finds nothing, and one at 1001 gets the
    // same run as attempt 2.
    auto first = storage_->Claim("dies", 0, 1000);
    ASSERT_TRUE(first.ok() && first.value());
    auto meanwhile = storage_->Claim("other", 999, 1000);
    ASSERT_TRUE(meanwhile.ok());
    EXPECT_FALSE(meanwhile.value()) << "a held lease is not handed out";
    auto second = storage_->Claim("other", 1001, 1000);
    ASSERT_TRUE(second.ok() && second.value());
    EXPECT_EQ(second.value()->id, first.value()->id);
    EXPECT_EQ(second.value()->attempt, 2);
    // The first worker was only slow: its late verdict is refused, the holder's counts.
    auto late = storage_->Finish(*first.value(), {true, 4, "", 0.1}, 1500);
    ASSERT_TRUE(late.ok());
    EXPECT_FALSE(late.value());
    auto held = storage_->Finish(*second.value(), {true, 4, "", 0.1}, 1600);
    ASSERT_TRUE(held.ok());
    EXPECT_TRUE(held.value());
    auto top = Top(10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].level, 4);
    // Two verdicts were sent, but only the accepted one may be counted.
    EXPECT_EQ(storage_->Stats(1600).value().verified, 1);
    ExpectRanksMatch({{a, 4}});
}

TEST_P(StorageSuite, ARunThatKeepsKillingItsWorkersIsRefusedInTheEnd) {
    int64_t a = NewPlayer();
    ASSERT_TRUE(storage_->Enqueue(RunOf(a, "poison")).ok());
    int64_t now = 0;
    // Each lease lasts 100 ms and the clock moves 101, so each claim finds the one before it
    // expired. No attempt is finished, as if the worker had died.
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        auto job = storage_->Claim("w", now, 100);
        ASSERT_TRUE(job.ok() && job.value()) << "attempt " << attempt;
        EXPECT_EQ(job.value()->attempt, attempt);
        now += 101;
    }
    // With kMaxAttempts used up, the next claim hands out nothing, and the run must now stand as
    // refused.
    auto last = storage_->Claim("w", now, 100);
    ASSERT_TRUE(last.ok());
    EXPECT_FALSE(last.value());
    // Id 1 is the first submission in this test's fresh database.
    auto record = storage_->FindSubmission(1);
    ASSERT_TRUE(record.ok() && record.value());
    EXPECT_EQ(record.value()->status, SubmissionStatus::Refused);
    EXPECT_NE(record.value()->reason.find("stopped on this run"), std::string::npos);
    EXPECT_EQ(storage_->Stats(now).value().refused, 1);
}

// Workers claiming at once never share a job: every run is handed out exactly once.
TEST_P(StorageSuite, ConcurrentClaimsTakeEachRunOnce) {
    int64_t a = NewPlayer();
    constexpr int kRuns = 40;
    for (int i = 0; i < kRuns; ++i)
        ASSERT_TRUE(storage_->Enqueue(RunOf(a, fmt::format("run {}", i))).ok());
    // The mutex guards the map that all the workers write to; the failure count is atomic and
    // needs no lock.
    std::mutex mutex;
    std::map<int64_t, int> taken;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            // One worker could drain the queue by itself in kRuns turns, and an empty claim ends
            // it early. A failed claim uses up a turn, so the loop stays bounded.
            for (int i = 0; i < kRuns; ++i) {
                // All claims use time 100 and a lease of 60000, so no lease can expire here and a
                // run seen twice would be a true double handout.
                auto job = storage_->Claim(fmt::format("w{}", w), 100, 60000);
                if (!job.ok()) {
                    ++failures;
                    continue;
                }
                if (!job.value()) return;
                std::lock_guard lock(mutex);
                ++taken[job.value()->id];
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
    // The size shows that no run was missed, and the loop after it that none was handed out twice.
    EXPECT_EQ(taken.size(), static_cast<size_t>(kRuns));
    for (const auto& [id, times] : taken) EXPECT_EQ(times, 1) << "run " << id;
}

// BackendName labels the tests of each backend, so a failure or a skip shows which one it belongs
// to.
INSTANTIATE_TEST_SUITE_P(Backends, StorageSuite,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) { return BackendName(param.param); });

}  // namespace
}  // namespace server::test
