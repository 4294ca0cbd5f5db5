#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// SQLite bumps this header field on every write transaction in rollback-journal mode.
uint32_t ChangeCounter(const std::string& file) {
    const std::string bytes = TempDir::Read(file);
    if (bytes.size() < 28) return 0;
    uint32_t n = 0;
    for (int i = 24; i < 28; ++i)
        n = (n << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    return n;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<fs::path> AsideFiles(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

int KeyCount(const KeyValueStore& store) {
    int n = 0;
    store.ForEach([&](const std::string&, ValueKind) { ++n; });
    return n;
}

void ExecSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { DebugLog::Current().Clear(); }
    TempDir dir_;
    const std::string save_ = dir_ / "save.db";
};

TEST_F(SqliteStoreTest, EveryKindSurvivesAReopenBitForBit) {
    const std::vector<float> reals = {0.12f,  12.34f,  0.1f,     -0.0f,      2.0f,
                                      1e-45f, FLT_MAX, -FLT_MIN, 1.0f / 3.0f};
    {
        SqliteStore store(save_);
        store.SetInt("Level", 7);
        store.SetInt("Min", INT32_MIN);
        store.SetInt("Max", INT32_MAX);
        for (size_t i = 0; i < reals.size(); ++i)
            store.SetFloat("real" + std::to_string(i), reals[i]);
        store.SetString("Blue", "Blue");
        store.SetString("Speedbought", "");
        store.SetString("'; DROP TABLE kv; --", "Über ☄ it's");
        store.Commit();
    }
    SqliteStore store(save_);
    EXPECT_EQ(store.startupNotice(), "");
    EXPECT_EQ(store.GetInt("Level"), 7);
    EXPECT_EQ(store.GetInt("Min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT32_MAX);
    for (size_t i = 0; i < reals.size(); ++i)
        EXPECT_EQ(Bits(store.GetFloat("real" + std::to_string(i))), Bits(reals[i])) << reals[i];
    EXPECT_EQ(store.GetString("Blue"), "Blue");
    EXPECT_EQ(store.GetString("'; DROP TABLE kv; --"), "Über ☄ it's");
    // Kinds survive too: a whole real stays a real, an empty string is still present.
    ValueKind kind;
    ASSERT_TRUE(store.KindOf("real4", kind));
    EXPECT_EQ(kind, ValueKind::Real);
    EXPECT_EQ(store.GetInt("real4"), 0);
    EXPECT_EQ(store.GetFloat("Level"), 0.0f);
    EXPECT_EQ(store.GetString("Level"), "");
    EXPECT_TRUE(store.HasKey("Speedbought"));
}

TEST_F(SqliteStoreTest, WritesReachTheFileOnlyAtTheCommit) {
    SqliteStore game(save_);
    game.SetFloat("Currency", 3.5f);
    game.SetString("Red", "Red");
    EXPECT_FALSE(SqliteStore(save_).HasKey("Currency"));
    game.Commit();
    SqliteStore later(save_);
    EXPECT_EQ(later.GetFloat("Currency"), 3.5f);
    EXPECT_EQ(later.GetString("Red"), "Red");
}

TEST_F(SqliteStoreTest, ACommitWithNothingChangedWritesNothing) {
    SqliteStore store(save_);
    store.SetInt("MoreOrbs", 200);
    store.SetFloat("Currency", 1.5f);
    store.Commit();
    const uint32_t before = ChangeCounter(save_);
    store.Commit();
    // Rewriting the value a key already holds is no change either.
    store.SetInt("MoreOrbs", 200);
    store.SetFloat("Currency", 1.5f);
    EXPECT_FALSE(store.HasPendingWrites());
    store.Commit();
    EXPECT_EQ(ChangeCounter(save_), before);
    store.SetInt("MoreOrbs", 201);
    store.Commit();
    EXPECT_EQ(ChangeCounter(save_), before + 1);
}

TEST_F(SqliteStoreTest, DeletionsPersist) {
    {
        SqliteStore store(save_);
        store.SetInt("Deaths", 3);
        store.SetInt("OrbsHit", 40);
        store.SetFloat("Currency", 9.0f);
        store.Commit();
        store.DeleteKey("Deaths");
        store.Commit();
    }
    {
        SqliteStore store(save_);
        EXPECT_FALSE(store.HasKey("Deaths"));
        EXPECT_EQ(store.GetInt("OrbsHit"), 40);
        // Delete-all and a write in the same frame: only the write is left.
        store.DeleteAll();
        store.SetString("Blue", "Blue");
        store.Commit();
    }
    SqliteStore store(save_);
    std::vector<std::string> keys;
    store.ForEach([&](const std::string& key, ValueKind) { keys.push_back(key); });
    EXPECT_EQ(keys, std::vector<std::string>{"Blue"});
}

TEST_F(SqliteStoreTest, NonFiniteRealsAreRefusedAndTheOldValueStays) {
    {
        SqliteStore store(save_);
        store.SetFloat("Currency", 5.0f);
        store.Commit();
        for (float bad : {NAN, INFINITY, -INFINITY}) store.SetFloat("Currency", bad);
        store.SetFloat("Fresh", NAN);
        EXPECT_FALSE(store.HasPendingWrites());
        EXPECT_EQ(store.GetFloat("Currency"), 5.0f);
        EXPECT_FALSE(store.HasKey("Fresh"));
    }
    EXPECT_EQ(DebugLog::Current().Count("refused non-finite"), 4);
    EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 5.0f);
}

TEST_F(SqliteStoreTest, RowsNoGameWritesAreSkippedAndTheRestLoads) {
    SqliteStore(save_).SetInt("Level", 3);
    ExecSql(save_,
            "INSERT INTO kv VALUES ('TextAsInt', 0, 'abc'), ('Huge', 0, 1099511627776),"
            " ('TextAsReal', 1, '1.5'), ('NullReal', 1, NULL), ('IntAsString', 2, 7);");
    SqliteStore store(save_);
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_EQ(KeyCount(store), 1);
    EXPECT_EQ(DebugLog::Current().Count("skipped a malformed entry"), 5);
}

// Files that are no save of ours. Each is kept aside untouched, the game starts empty, says so
// once, and saves normally from then on.
TEST_F(SqliteStoreTest, ADamagedSaveIsKeptAsideAndTheGameStartsEmpty) {
    const std::string sourceSave = dir_ / "source.db";
    {
        SqliteStore store(sourceSave);
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(100, 'x'));
        store.Commit();
    }
    const std::string good = TempDir::Read(sourceSave);
    ASSERT_GT(good.size(), 4u * 4096u);
    std::string torn = good;
    for (size_t i = 4096; i < 3 * 4096; ++i) torn[i] = static_cast<char>(0xA5);

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"not a database", [&] { TempDir::Write(save_, "this is not a save, just text\n"); }},
        {"torn pages", [&] { TempDir::Write(save_, torn); }},
        {"another program's database",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE scores (name TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES ('ada', 3);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& old : AsideFiles(dir_)) fs::remove(old);
        fs::remove(save_);
        c.make();
        const std::string original = TempDir::Read(save_);

        testing::internal::CaptureStderr();
        {
            SqliteStore store(save_);
            EXPECT_EQ(KeyCount(store), 0);
            EXPECT_NE(store.startupNotice().find("could not be read"), std::string::npos);
            EXPECT_FALSE(store.writesFailing());
            store.SetInt("Level", 2);
            store.Commit();
        }
        const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("kept as"), std::string::npos) << lines[0];

        const std::vector<fs::path> aside = AsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDir::Read(aside[0].string()), original);
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos);
        SqliteStore reopened(save_);
        EXPECT_EQ(reopened.GetInt("Level"), 2);
        EXPECT_EQ(reopened.startupNotice(), "");
    }
}

TEST_F(SqliteStoreTest, DamagedSavesKeptAsideNeverOverwriteEachOther) {
    std::vector<std::string> contents;
    for (int i = 0; i < 3; ++i) {
        contents.push_back("garbage number " + std::to_string(i));
        TempDir::Write(save_, contents.back());
        testing::internal::CaptureStderr();
        SqliteStore store(save_);
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> found;
    for (const fs::path& aside : AsideFiles(dir_)) found.push_back(TempDir::Read(aside.string()));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, contents);
}

// A folder the game cannot write into: the game plays on from the cache, says so once, and
// the first commit that can write stores everything set meanwhile.
TEST_F(SqliteStoreTest, AnUnwritableFolderKeepsTheGameOnItsCacheUntilARetryWorks) {
    struct Case {
        const char* name;
        bool possible;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const std::string folder = dir_ / "data";
    const Case cases[] = {
        // Works as root too: no folder can be made where a file stands.
        {"a file stands where the folder goes", true, [&] { TempDir::Write(folder, "x"); },
         [&] { fs::remove(folder); }},
        // Root writes through permissions, so this one is only meaningful for other users.
        {"the folder is read-only", geteuid() != 0,
         [&] {
             fs::create_directory(folder);
             chmod(folder.c_str(), 0555);
         },
         [&] { chmod(folder.c_str(), 0755); }},
    };
    for (const Case& c : cases) {
        if (!c.possible) continue;
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(folder, ec);
        const std::string save = folder + "/save.db";
        c.block();
        testing::internal::CaptureStderr();
        {
            SqliteStore store(save);
            EXPECT_TRUE(store.writesFailing());
            EXPECT_FALSE(store.startupNotice().empty());
            store.SetFloat("Currency", 12.34f);
            store.Commit();
            store.SetString("Red", "Red");
            store.Commit();
            store.DeleteKey("Reward");
            store.Commit();
            EXPECT_EQ(store.GetFloat("Currency"), 12.34f);
            std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("cannot open the save"), std::string::npos) << lines[0];

            c.unblock();
            testing::internal::CaptureStderr();
            store.SetInt("Level", 4);
            store.Commit();
            EXPECT_FALSE(store.writesFailing());
            EXPECT_FALSE(store.HasPendingWrites());
            lines = Lines(testing::internal::GetCapturedStderr());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("written again"), std::string::npos) << lines[0];
        }
        SqliteStore reopened(save);
        EXPECT_EQ(reopened.GetFloat("Currency"), 12.34f);
        EXPECT_EQ(reopened.GetString("Red"), "Red");
        EXPECT_EQ(reopened.GetInt("Level"), 4);
    }
}

TEST_F(SqliteStoreTest, ASaveThatOpensLateKeepsItsRowsAndLosesToNewerWrites) {
    // The save exists but is locked at start-up: the file's keys must survive the first late
    // commit, and keys set or deleted meanwhile win over the file's.
    {
        SqliteStore store(save_);
        store.SetInt("Level", 9);
        store.SetInt("Deaths", 5);
        store.SetInt("OrbsHit", 80);
        store.Commit();
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(save_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    {
        SqliteStore store(save_);
        EXPECT_TRUE(store.writesFailing());
        store.SetInt("Deaths", 6);
        store.DeleteKey("OrbsHit");
        store.Commit();
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        store.Commit();
        EXPECT_FALSE(store.writesFailing());
        EXPECT_EQ(store.GetInt("Level"), 9);
    }
    testing::internal::GetCapturedStderr();
    sqlite3_close(holder);
    SqliteStore reopened(save_);
    EXPECT_EQ(reopened.GetInt("Level"), 9);
    EXPECT_EQ(reopened.GetInt("Deaths"), 6);
    EXPECT_FALSE(reopened.HasKey("OrbsHit"));
}

// A save that opened fine and then stops taking writes.
TEST_F(SqliteStoreTest, AFailedCommitIsRetriedAndLosesNothing) {
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    sqlite3* holder = nullptr;
    const std::string journal = save_ + "-journal";
    const Case cases[] = {
        // The journal cannot be created (works as root, unlike permissions).
        {"journal blocked", [&] { fs::create_directory(journal); }, [&] { fs::remove(journal); }},
        {"locked by another process",
         [&] {
             sqlite3_open(save_.c_str(), &holder);
             sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         [&] { sqlite3_close(holder); }},
        // The cache, not the file, is the truth once a write failed.
        {"file deleted meanwhile",
         [&] {
             fs::create_directory(journal);
             fs::remove(save_);
         },
         [&] { fs::remove(journal); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(save_);
        {
            SqliteStore store(save_);
            store.SetInt("Deaths", 1);
            store.SetFloat("Currency", 2.0f);
            store.SetInt("Level", 8);
            store.Commit();

            c.block();
            testing::internal::CaptureStderr();
            store.SetInt("Deaths", 2);
            store.Commit();
            EXPECT_TRUE(store.writesFailing());
            store.SetString("Red", "Red");
            store.DeleteKey("Currency");
            store.Commit();
            store.Commit();
            const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
            EXPECT_EQ(lines.size(), 1u);

            c.unblock();
            testing::internal::CaptureStderr();
            store.Commit();
            testing::internal::GetCapturedStderr();
            EXPECT_FALSE(store.writesFailing());
        }
        SqliteStore reopened(save_);
        EXPECT_EQ(reopened.GetInt("Level"), 8);
        EXPECT_EQ(reopened.GetInt("Deaths"), 2);
        EXPECT_EQ(reopened.GetString("Red"), "Red");
        EXPECT_FALSE(reopened.HasKey("Currency"));
    }
}

TEST_F(SqliteStoreTest, AKilledProcessKeepsItsLastCommitAndNothingAfter) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteStore store(save_);
        store.SetFloat("Currency", 12.34f);
        store.SetString("Red", "Red");
        store.Commit();
        store.SetFloat("Currency", 0.5f);
        store.SetInt("Uncommitted", 1);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SqliteStore store(save_);
    EXPECT_EQ(store.GetFloat("Currency"), 12.34f);
    EXPECT_EQ(store.GetString("Red"), "Red");
    EXPECT_FALSE(store.HasKey("Uncommitted"));
}

TEST_F(SqliteStoreTest, AProcessKilledAtAnyMomentLeavesWholeFrames) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        SqliteStore store(save_);
        // Each frame moves money and ownership together, like a purchase.
        for (int32_t frame = 1;; ++frame) {
            store.SetInt("Frame", frame);
            store.SetFloat("Currency", static_cast<float>(frame));
            store.SetString("Owned", std::to_string(frame));
            store.Commit();
            if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
        }
    }
    close(pipeFds[1]);
    int32_t lastCommitted = 0;
    while (lastCommitted < 40 && read(pipeFds[0], &lastCommitted, sizeof lastCommitted) > 0) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);

    SqliteStore store(save_);
    const int32_t frame = store.GetInt("Frame");
    EXPECT_GE(frame, lastCommitted);
    EXPECT_EQ(store.GetFloat("Currency"), static_cast<float>(frame));
    EXPECT_EQ(store.GetString("Owned"), std::to_string(frame));
}

class Spender : public Component {
  public:
    void Update() override { KeyValueStore::Current().SetFloat("Currency", ++spent_); }
    void OnDestroy() override { KeyValueStore::Current().SetString("Farewell", "yes"); }

  private:
    float spent_ = 0.0f;
};

TEST_F(SqliteStoreTest, TheEngineCommitsEachFrameAndEverythingAtExit) {
    {
        TestEngine t(std::make_unique<SqliteStore>(save_));
        t.Load([](Scene& scene) { scene.CreateObject("Wallet").AddComponent<Spender>(); });
        t.Step(3);
        EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 3.0f);
        t.store().SetInt("Level", 5);  // between frames, as a signal might find it
    }
    SqliteStore store(save_);
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_EQ(store.GetString("Farewell"), "yes");
    EXPECT_FALSE(fs::exists(save_ + "-journal"));
}

}  // namespace
