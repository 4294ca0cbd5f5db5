/*
 * Checks that leaderboard scores share the save's file and its commits, so a level and the score
 * earned with it land together or not at all. A SqliteScoreTable takes reports through the
 * SqliteStore it is built on, and its Top answers from what the file holds. The tests put that
 * bond under strain by reopening the save, swapping the file, locking it and killing the process
 * in the middle of its writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/SqliteScoreTable.h"
#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

namespace {

// The best score the file's board holds, or -1 with none.
int64_t BestOnFile(const std::string& save) {
    // A fresh store reads the file alone, so pending reports elsewhere do not count.
    SqliteStore store(save);
    const std::vector<ScoreRow> top = SqliteScoreTable(store).Top("best", 1);
    return top.empty() ? -1 : top[0].score;
}

}  // namespace

TEST(SqliteScoreTable, ScoresLiveBesideTheSaveAndOutlastReopening) {
    TempDir dir;
    const std::string path = dir / "save.db";
    {
        SqliteStore store(path);
        SqliteScoreTable scores(store);
        store.SetInt("Level", 7);
        store.Commit();
        for (int i = 1; i <= 12; ++i) ASSERT_TRUE(scores.Report("best", {"Ada", i, 1000 + i}).ok());
        // The same score as the last report but reached earlier, at 900 and not 1012, so it must
        // come first among equals.
        ASSERT_TRUE(scores.Report("best", {"Ada", 12, 900}).ok());
        EXPECT_TRUE(scores.Top("best", 20).empty()) << "reports wait for the save's commit";
        store.SetInt("Level", 12);
        store.Commit();
    }
    SqliteStore store(path);
    EXPECT_TRUE(store.startupNotice().empty()) << "the extra table leaves the save a save";
    EXPECT_EQ(store.GetInt("Level"), 12);
    SqliteScoreTable scores(store);
    const std::vector<ScoreRow> top = scores.Top("best", 20);
    ASSERT_EQ(top.size(), 10u) << "the best ten are kept";
    EXPECT_EQ(top[0].score, 12);
    EXPECT_EQ(top[0].reachedAt, 900);
    // Thirteen rows were reported, with 12 twice. The best ten are 12, 12, 11, 10, 9, 8, 7, 6, 5
    // and 4, so the last is 4 and not 3.
    EXPECT_EQ(top[9].score, 4);
    EXPECT_TRUE(scores.Top("other", 10).empty());
}

TEST(SqliteScoreTable, AFileThatIsNoSaveIsNeverRead) {
    TempDir dir;
    const std::string path = dir / "save.db";
    const std::string other = dir / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // This file has the right scores table and a row that would match, but neither the kv table
    // nor the save's mark.
    sqlite3_exec(db, std::string(SqliteScoreTable::kTableSql).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO leaderboard_scores VALUES ('best', 'Eve', 99, 1)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    SqliteStore store(path);
    // Another program's database takes the save's place while the game runs.
    std::filesystem::rename(other, path);
    // The store opened the path before the swap, so having been a save at opening is not enough
    // for the file to be read now.
    EXPECT_TRUE(SqliteScoreTable(store).Top("best", 10).empty());
}

// The save cannot take the commit (another program holds it), then can: the best level and
// its score land together, neither dropped.
TEST(SqliteScoreTable, AReportTheSaveCannotTakeYetGoesWithTheLevelWhenItCan) {
    TempDir dir;
    const std::string path = dir / "save.db";
    // With a wait of 0 the store gives up on a locked file at once.
    SqliteStore store(path, 0);
    SqliteScoreTable scores(store);
    store.SetInt("Level", 3);
    store.Commit();

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("Level", 23);
    ASSERT_TRUE(scores.Report("best", {"Ada", 23, 5}).ok());
    // Three refused commits in a row, so that a report queued anew by each attempt would show up
    // as several rows.
    for (int i = 0; i < 3; ++i) store.Commit();
    EXPECT_TRUE(store.writesFailing());
    EXPECT_TRUE(store.HasPendingWrites());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    store.Commit();
    EXPECT_FALSE(store.HasPendingWrites());
    // Nothing is pending any more, so this commit must not write the report a second time.
    store.Commit();
    EXPECT_EQ(SqliteStore(path).GetInt("Level"), 23);
    EXPECT_EQ(BestOnFile(path), 23);
    const std::vector<ScoreRow> top = scores.Top("best", 10);
    ASSERT_EQ(top.size(), 1u) << "written once, not once per retry";
}

// Killed at any moment of a stream of new bests: the board never holds a best above the
// saved "Level", nor the level one its board lacks.
TEST(SqliteScoreTable, AKilledProcessNeverSplitsALevelFromItsScore) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    TempDir dir;
    const std::string path = dir / "save.db";
    for (int trial = 0; trial < 6; ++trial) {
        // Each trial starts without a save, or the levels of the last one would still count.
        std::filesystem::remove(path);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SqliteStore store(path);
            SqliteScoreTable scores(store);
            store.SetInt("Level", 0);
            store.Commit();
            for (int32_t level = 1;; ++level) {
                store.SetInt("Level", level);
                (void)scores.Report("best", {"Ada", level, level});
                store.Commit();
                // The level is sent only after its commit, so whatever number the parent reads is
                // already in the file.
                if (write(fds[1], &level, sizeof level) != sizeof level) _exit(1);
            }
        }
        // Once the parent's write end is closed, a child that dies early makes read return 0
        // instead of blocking forever.
        close(fds[1]);
        // The target runs from 10 in the first trial to 45 in the sixth, so at least ten levels
        // have a score before the kill.
        int32_t committed = 0;
        // A different moment each trial.
        while (committed < 10 + 7 * trial && read(fds[0], &committed, sizeof committed) > 0) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        // Opening the save lets SQLite roll back a transaction that the kill cut short. The level
        // may be above the last number read, since the child went on until the signal came.
        const int level = SqliteStore(path).GetInt("Level");
        EXPECT_GE(level, committed);
        EXPECT_EQ(BestOnFile(path), level) << "trial " << trial;
    }
}
