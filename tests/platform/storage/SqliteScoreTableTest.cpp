/*
 * Checks that a score table can share one SQLite file with the save without disturbing it, and
 * that it refuses a path where no save stands. A store therefore has to commit to the path before
 * scores can be reported there.
 */
#include <gtest/gtest.h>

#include "platform/storage/SqliteScoreTable.h"
#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"

TEST(SqliteScoreTable, ScoresLiveBesideTheSaveAndOutlastReopening) {
    TempDir dir;
    const std::string path = dir / "save.db";
    {
        SqliteStore store(path);
        store.SetInt("Level", 7);
        store.Commit();
        SqliteScoreTable scores(path);
        for (int i = 1; i <= 12; ++i) ASSERT_TRUE(scores.Report("best", {"Ada", i, 1000 + i}).ok());
        // Ties the score of 12 but was reached earlier, at 900 against 1012, so it ranks first.
        // The ten best are then 12, 12, 11 and so on down to 4.
        ASSERT_TRUE(scores.Report("best", {"Ada", 12, 900}).ok());
        store.SetInt("Level", 12);
        store.Commit();
    }
    SqliteStore store(path);
    EXPECT_TRUE(store.startupNotice().empty()) << "the extra table leaves the save a save";
    EXPECT_EQ(store.GetInt("Level"), 12);
    SqliteScoreTable scores(path);
    const std::vector<ScoreRow> top = scores.Top("best", 20);
    ASSERT_EQ(top.size(), 10u) << "the best ten are kept";
    EXPECT_EQ(top[0].score, 12);
    EXPECT_EQ(top[0].reachedAt, 900);
    EXPECT_EQ(top[9].score, 4);
    EXPECT_TRUE(scores.Top("other", 10).empty());
}

TEST(SqliteScoreTable, AFileThatIsNoSaveIsNeverWritten) {
    TempDir dir;
    SqliteScoreTable missing(dir / "none.db");
    EXPECT_FALSE(missing.Report("best", {"Ada", 3, 1}).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.db"));

    const std::string other = dir / "other.db";
    {
        std::FILE* f = std::fopen(other.c_str(), "wb");
        // This leaves a file of zero bytes, which SQLite by itself would accept as a new, empty
        // database.
        std::fclose(f);
    }
    SqliteScoreTable notASave(other);
    const Status reported = notASave.Report("best", {"Ada", 3, 1});
    EXPECT_FALSE(reported.ok());
    EXPECT_NE(reported.error().find("not an orbfling save"), std::string::npos) << reported.error();
    EXPECT_EQ(std::filesystem::file_size(other), 0u);
}
