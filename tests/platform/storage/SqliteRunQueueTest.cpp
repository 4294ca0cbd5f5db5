/*
 * Checks that runs waiting to be sent are kept in the save file and travel with the store's own
 * commits. Runs go in through a queue built on a SqliteStore, and a second store on the same path,
 * or a later reopening, shows what really reached the file. The queue borrows the store, so each
 * test makes the store first and lets it go last. The remaining tests cover the limit on waiting
 * runs and a save that has no queue table yet.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

namespace {

// Puts each run on one line so that a whole queue compares at once: id 1, level 12 and an 8-byte
// replay queued at 1000 on alltime read "1 alltime 12 8B@1000".
std::vector<std::string> Shown(const RunQueue& queue) {
    std::vector<std::string> out;
    for (const QueuedRun& run : queue.runs())
        out.push_back(std::to_string(run.id) + " " + run.board + " " + std::to_string(run.level) +
                      " " + std::to_string(run.replay.size()) + "B@" +
                      std::to_string(run.queuedAt));
    return out;
}

}  // namespace

TEST(SqliteRunQueue, RunsGoWithTheFramesCommitAndLeaveOnlyWhenRemoved) {
    TempDir dir;
    const std::string path = dir / "save.db";
    // The length is given because the recording starts with a zero byte; without it the string
    // would end there and be empty.
    const std::string recording("\0\x01\xff zstd", 8);
    {
        SqliteStore store(path);
        SqliteRunQueue queue(store);
        EXPECT_EQ(queue.Add("alltime", 12, recording, 1000), 1);
        queue.Add("daily-2027-01-02", 4, "r2", 1001);
        store.SetInt("Level", 12);
        {
            // A second store on the same path sees only what has been committed.
            SqliteStore early(path);
            EXPECT_TRUE(SqliteRunQueue(early).runs().empty()) << "nothing before the commit";
        }
        store.Commit();
    }
    SqliteStore store(path);
    EXPECT_TRUE(store.startupNotice().empty()) << "the queue's table leaves the save a save";
    SqliteRunQueue queue(store);
    ASSERT_EQ(Shown(queue),
              (std::vector<std::string>{"1 alltime 12 8B@1000", "2 daily-2027-01-02 4 2B@1001"}));
    EXPECT_EQ(queue.runs()[0].replay, recording);
    queue.Remove(1);
    // No run has this id: removing it must leave run 2 alone.
    queue.Remove(99);
    store.Commit();
    // Run 1 is gone and run 2 still waits; the new run gets 3, not the freed 1.
    EXPECT_EQ(queue.Add("alltime", 13, "r3", 1002), 3) << "ids never come back";
    store.Commit();
    EXPECT_EQ(Shown(SqliteRunQueue(store)),
              (std::vector<std::string>{"2 daily-2027-01-02 4 2B@1001", "3 alltime 13 2B@1002"}));
}

TEST(SqliteRunQueue, FiftyRunsWaitAtMostTheOldestGoingWithALine) {
    SKIP_IN_BROWSER_BUILD("cannot capture its own stderr");
    TempDir dir;
    SqliteStore store(dir / "save.db");
    {
        SqliteRunQueue queue(store);
        // Levels 1 to 50 fill the queue exactly, so capturing starts only before the two that
        // overflow it: 51 pushes out level 1, and 52 pushes out level 2.
        for (int level = 1; level <= 50; ++level) queue.Add("alltime", level, "r", level);
        store.Commit();
        testing::internal::CaptureStderr();
        queue.Add("alltime", 51, "r", 51);
        queue.Add("alltime", 52, "r", 52);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the oldest (level 1 on alltime) is dropped"), std::string::npos)
            << said;
        EXPECT_NE(said.find("(level 2 on alltime)"), std::string::npos) << said;
        store.Commit();
    }
    SqliteRunQueue kept(store);
    ASSERT_EQ(kept.runs().size(), RunQueue::kKept);
    EXPECT_EQ(kept.runs().front().level, 3);
    EXPECT_EQ(kept.runs().back().level, 52);
}

TEST(SqliteRunQueue, ASaveFromBeforeRunsWaitedGainsTheTableAndKeepsItsProgress) {
    TempDir dir;
    const std::string path = dir / "save.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The table and marks of a save without a run_queue table, made by hand because SqliteStore
    // might add the table itself.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL,"
                           " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;"
                           "INSERT INTO kv VALUES ('Level', 0, 9);"
                           "PRAGMA application_id = 1330790982; PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        SqliteStore store(path);
        EXPECT_TRUE(store.startupNotice().empty()) << store.startupNotice();
        EXPECT_EQ(store.GetInt("Level"), 9);
        SqliteRunQueue queue(store);
        EXPECT_TRUE(queue.runs().empty());
        queue.Add("alltime", 10, "r", 1);
        // No Commit follows. The level and the run reach the file when the store is destroyed,
        // which happens after the queue has already gone.
        store.SetInt("Level", 10);
    }
    SqliteStore store(path);
    EXPECT_TRUE(store.startupNotice().empty()) << store.startupNotice();
    EXPECT_EQ(store.GetInt("Level"), 10);
    EXPECT_EQ(SqliteRunQueue(store).runs().size(), 1u);
}
