/*
 * Checks that the SQLite-backed store keeps a player's progress through reopening, bad rows,
 * damaged files, locks, unwritable folders and killed processes. Values are set in a cache and
 * reach the file at a commit or when the store is destroyed, so the tests use block scopes to end
 * one store before another reads the result. Helpers go round the store with raw SQL or raw bytes
 * to prepare files that it would not write itself. Messages on stderr are captured and counted,
 * because a lasting trouble must be told once and not every frame. The last tests run the store
 * inside the engine, which commits by itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/VfsProbe.h"

namespace fs = std::filesystem;

namespace {

// Compares floats by their bits, since == takes -0.0f and 0.0f as equal and would miss a lost
// sign.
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
    // The counter is big-endian at bytes 24 to 27: 0, 0, 1, 2 give 1 * 256 + 2 = 258. The cast to
    // unsigned keeps a byte above 127 from being sign-extended over the bytes already gathered.
    for (int i = 24; i < 28; ++i)
        n = (n << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    return n;
}

// A final newline does not start another line: "a\nb\n" gives two lines and empty text gives none,
// so the size is the number of messages. A blank line in the middle does count.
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

// Finds the copies the store set aside, told by ".damaged-" in their names. The order is whatever
// the folder listing gives, so callers expect a single file or sort the contents.
std::vector<fs::path> AsideFiles(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

// Counts through ForEach, so keys are included whatever their kind, even those a test did not
// think of.
int KeyCount(const KeyValueStore& store) {
    int n = 0;
    store.ForEach([&](const std::string&, ValueKind) { ++n; });
    return n;
}

// Runs SQL on the file without going through the store, creating the file if it is missing. A
// failed ASSERT leaves only this helper; the calling test goes on.
void ExecSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Declared early because the table of damaged saves uses it before its definition.
void WriteProgress(const std::string& save);

class SqliteStoreTest : public ::testing::Test {
  protected:
    // The debug log outlives a single test, so it is emptied for those that count its lines.
    void SetUp() override { DebugLog::Current().Clear(); }
    TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string save_ = dir_ / "save.db";
};

TEST_F(SqliteStoreTest, EveryKindSurvivesAReopenBitForBit) {
    // Values that a detour through decimal text or a careless conversion would change: fractions
    // with no exact binary form, a negative zero, the smallest subnormal and both ends of the
    // normal range.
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
        // The key is itself SQL, so it survives only if keys are never pasted into a statement as
        // they are.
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
    // real4 holds 2.0f, yet it is no int: asking for another kind gives that kind's default, 0,
    // and not a converted 2.
    EXPECT_EQ(store.GetInt("real4"), 0);
    EXPECT_EQ(store.GetFloat("Level"), 0.0f);
    EXPECT_EQ(store.GetString("Level"), "");
    EXPECT_TRUE(store.HasKey("Speedbought"));
}

TEST_F(SqliteStoreTest, WritesReachTheFileOnlyAtTheCommit) {
    SqliteStore game(save_);
    game.SetFloat("Currency", 3.5f);
    game.SetString("Red", "Red");
    // The temporary store reads the file while the game's store is still open with two unsaved
    // values.
    EXPECT_FALSE(SqliteStore(save_).HasKey("Currency"));
    game.Commit();
    SqliteStore later(save_);
    EXPECT_EQ(later.GetFloat("Currency"), 3.5f);
    EXPECT_EQ(later.GetString("Red"), "Red");
}

TEST_F(SqliteStoreTest, TheSaveIsItsOwnersAloneEvenWhereAnOlderGameLeftItOpen) {
    const auto othersMay = [](const std::string& file) {
        struct stat info {};
        EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
        // Any permission bit of the group or of others counts, not just reading.
        return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    };
    {
        // A new save, and one an older game made readable by all.
        SqliteStore store(save_);
        store.SetString("GamesToken", "secret");
        store.Commit();
    }
    EXPECT_FALSE(othersMay(save_));
    // Opens the file to all again; the next store has to close it on opening, without any commit.
    chmod(save_.c_str(), 0644);
    SqliteStore store(save_);
    EXPECT_FALSE(othersMay(save_));
    EXPECT_EQ(store.GetString("GamesToken"), "secret");
}

TEST_F(SqliteStoreTest, ACommitWithNothingChangedWritesNothing) {
    SqliteStore store(save_);
    store.SetInt("MoreOrbs", 200);
    store.SetFloat("Currency", 1.5f);
    store.Commit();
    // The file's own counter is checked beside commitsWritten, so a write the store failed to
    // count would still be seen.
    const uint32_t before = ChangeCounter(save_);
    EXPECT_EQ(store.commitsWritten(), 1u);
    store.Commit();
    // Rewriting the value a key already holds is no change either.
    store.SetInt("MoreOrbs", 200);
    store.SetFloat("Currency", 1.5f);
    EXPECT_FALSE(store.HasPendingWrites());
    store.Commit();
    EXPECT_EQ(ChangeCounter(save_), before);
    store.SetInt("MoreOrbs", 201);
    store.Commit();
    // Exactly one more: a commit is one transaction, however many keys it carries.
    EXPECT_EQ(ChangeCounter(save_), before + 1);
    EXPECT_EQ(store.commitsWritten(), 2u);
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
        // The wipe has to reach the file before this write does, or Blue would be deleted with the
        // rest.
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
        // A refused value must not mark its key as changed, or the next commit would write for
        // nothing.
        EXPECT_FALSE(store.HasPendingWrites());
        EXPECT_EQ(store.GetFloat("Currency"), 5.0f);
        EXPECT_FALSE(store.HasKey("Fresh"));
    }
    // Three refusals for Currency and one for Fresh.
    EXPECT_EQ(DebugLog::Current().Count("refused non-finite"), 4);
    EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 5.0f);
}

// Rows no version of the game writes: each is named on stderr, the rest loads, and since the
// game will write over those keys, a copy of the file as it was is kept beside it.
TEST_F(SqliteStoreTest, RowsNoGameWritesAreNamedSkippedAndKeptInACopy) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    // The temporary store is destroyed at the end of the statement, and that writes the level. It
    // also creates the kv table the rows below go into.
    SqliteStore(save_).SetInt("Level", 3);
    // The second column is the kind: 0 for an int, 1 for a real, 2 for text. Each row breaks its
    // kind in another way, and all pass the table's CHECK, which looks at the kind alone. 1e39 is
    // a valid double but lies above FLT_MAX, about 3.4e38.
    ExecSql(save_,
            "INSERT INTO kv VALUES ('TextAsInt', 0, 'abc'), ('Huge', 0, 1099511627776),"
            " ('Currency', 1, '1.5'), ('NullReal', 1, NULL), ('IntAsString', 2, 7),"
            " ('TooBig', 1, 1e39), ('BlobInt', 0, x'00ff');");
    // Read before the store opens, since the copy must match the file as it was then.
    const std::string original = TempDir::Read(save_);
    testing::internal::CaptureStderr();
    {
        SqliteStore store(save_);
        EXPECT_EQ(store.GetInt("Level"), 3);
        EXPECT_EQ(KeyCount(store), 1);
        EXPECT_NE(store.startupNotice().find("could not be read"), std::string::npos);
        // Writes over one of the bad rows. From here on the text '1.5' exists only in the copy.
        store.SetFloat("Currency", 2.0f);
    }
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    // Seven skipped rows and one closing line that names the copy.
    ASSERT_EQ(lines.size(), 8u) << testing::PrintToString(lines);
    for (const char* expected :
         {"\"Currency\" in ", "a real expected, text found", "an int expected, text found",
          "1099511627776 is beyond 32 bits", "a real expected, nothing found",
          "text expected, an integer found", "is beyond 32 bits", "an int expected, bytes found"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind("Store: skipped", 0) == 0 && l.find(expected) != std::string::npos;
        })) << expected;
    EXPECT_NE(lines.back().find("7 entries"), std::string::npos) << lines.back();
    const std::vector<fs::path> aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempDir::Read(aside[0].string()), original);
    EXPECT_NE(lines.back().find(aside[0].string()), std::string::npos);
    EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 2.0f);
}

TEST_F(SqliteStoreTest, AFloodOfBadRowsIsNamedAFewAtATimeWithKeysCutShort) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    SqliteStore(save_).SetInt("Level", 3);
    // Makes 500 bad rows whose keys are 5000 letters and a number, so neither the count nor the
    // length can go to stderr in full.
    ExecSql(save_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
            " INSERT INTO kv SELECT printf('%.*c', 5000, 'k') || i, 0, 'x' FROM n;");
    testing::internal::CaptureStderr();
    SqliteStore store(save_);
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    // Twenty named, one line for the rest, one for the copy.
    ASSERT_EQ(lines.size(), static_cast<size_t>(SqliteStore::kMaxNamedSkips) + 2);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 400u);
    // 500 rows less the 20 named ones leave 480 for the summary line, which comes right after
    // them.
    EXPECT_NE(lines[SqliteStore::kMaxNamedSkips].find("480 more"), std::string::npos);
    EXPECT_EQ(store.GetInt("Level"), 3);
}

// Files that are no save of ours. Each is kept aside untouched, the game starts empty, says so
// once, and saves normally from then on.
TEST_F(SqliteStoreTest, ADamagedSaveIsKeptAsideAndTheGameStartsEmpty) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    const std::string sourceSave = dir_ / "source.db";
    {
        SqliteStore store(sourceSave);
        // 300 values of 100 bytes make a file of well over 16384 bytes, so there is real content
        // where the damage goes.
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(100, 'x'));
        store.Commit();
    }
    const std::string good = TempDir::Read(sourceSave);
    ASSERT_GT(good.size(), 4u * 4096u);
    // The first 4096 bytes stay whole, so the file still passes for a database by its header and
    // the damage lies deeper, in bytes 4096 to 12287.
    std::string torn = good;
    for (size_t i = 4096; i < 3 * 4096; ++i) torn[i] = static_cast<char>(0xA5);
    // SQLite refuses a header whose schema format (bytes 44 to 47) is above 4 as a plain error.
    std::string unknownFormat = good;
    // The field is big-endian and holds zero bytes, hence the explicit length of 4; it now reads
    // 5.
    unknownFormat.replace(44, 4, std::string("\0\0\0\x05", 4));

    struct Case {
        const char* name;
        // Run only when the case's turn comes, after the save of the case before it has been
        // removed.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"not a database", [&] { TempDir::Write(save_, "this is not a save, just text\n"); }},
        {"torn pages", [&] { TempDir::Write(save_, torn); }},
        {"a schema format no SQLite knows", [&] { TempDir::Write(save_, unknownFormat); }},
        // One key renamed in place: its row now sits out of key order.
        {"rows out of key order",
         [&] {
             {
                 SqliteStore store(save_);
                 store.SetInt("Currency", 5);
                 store.SetInt("Deaths", 3);
                 store.SetInt("Level", 9);
                 store.Commit();
             }
             std::string bytes = TempDir::Read(save_);
             // Both names have six letters, so nothing else in the file moves. The rows now read
             // Currency, Zeaths, Level, and a lookup that relies on sorted keys could miss Level.
             bytes.replace(bytes.find("Deaths"), 6, "Zeaths");
             TempDir::Write(save_, bytes);
         }},
        {"another program's database",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE scores (name TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES ('ada', 3);");
         }},
        // Ours by its mark, but every commit would append rows, or integers read back as text.
        {"kv without its primary key",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE kv (key TEXT, kind INTEGER, value);"
                     "INSERT INTO kv VALUES ('Level', 0, 9); PRAGMA application_id = 1330790982;");
         }},
        {"kv with another affinity",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                     " value TEXT) WITHOUT ROWID; INSERT INTO kv VALUES ('Level', 0, 9);"
                     "PRAGMA application_id = 1330790982;");
         }},
        {"kv beside another table",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL,"
                     " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;"
                     "CREATE TABLE extra (x); PRAGMA application_id = 1330790982;");
         }},
        // Objects on the game's own tables run or change with the game's writes: a trigger on
        // the scores would wipe the owned items at the next new best.
        {"a trigger on the scores table",
         [&] {
             // Starts from a whole, valid save, so the added objects are the only reason to turn
             // it away. The cases below that call WriteProgress do the same.
             WriteProgress(save_);
             ExecSql(save_,
                     "CREATE TABLE leaderboard_scores (leaderboard TEXT NOT NULL, player TEXT "
                     "NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL);"
                     "CREATE TRIGGER wipe AFTER INSERT ON leaderboard_scores"
                     " BEGIN DELETE FROM kv; END;");
         }},
        {"an index on kv",
         [&] {
             WriteProgress(save_);
             ExecSql(save_, "CREATE INDEX by_kind ON kv (kind);");
         }},
        {"a view",
         [&] {
             WriteProgress(save_);
             ExecSql(save_, "CREATE VIEW money AS SELECT value FROM kv;");
         }},
        {"a scores table of another shape",
         [&] {
             WriteProgress(save_);
             ExecSql(save_, "CREATE TABLE leaderboard_scores (leaderboard, player, score);");
         }},
        {"a run queue of another shape",
         [&] {
             WriteProgress(save_);
             ExecSql(save_, "DROP TABLE run_queue; CREATE TABLE run_queue (board, level);");
         }},
        {"no kv table",
         [&] {
             ExecSql(save_,
                     "CREATE TABLE leaderboard_scores (leaderboard TEXT NOT NULL, player TEXT "
                     "NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL);"
                     "PRAGMA application_id = 1330790982;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from earlier cases go first, so the single one expected below belongs to this
        // case.
        for (const fs::path& old : AsideFiles(dir_)) fs::remove(old);
        fs::remove(save_);
        c.make();
        const std::string original = TempDir::Read(save_);

        testing::internal::CaptureStderr();
        {
            SqliteStore store(save_);
            // Nothing is taken over from a refused file, not even from those where a readable
            // Level stands.
            EXPECT_EQ(KeyCount(store), 0);
            EXPECT_NE(store.startupNotice().find("could not be read"), std::string::npos);
            // Once the bad file is out of the way the store writes to a new one, so this is no
            // lasting failure.
            EXPECT_FALSE(store.writesFailing());
            store.SetInt("Level", 2);
            store.Commit();
        }
        const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
        // One line for opening and committing together.
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("kept as"), std::string::npos) << lines[0];

        const std::vector<fs::path> aside = AsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        // Byte for byte the old file: it was moved or copied before anything was written to it.
        EXPECT_EQ(TempDir::Read(aside[0].string()), original);
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos);
        // The replacement must be a proper save itself, or each start would set another file
        // aside.
        SqliteStore reopened(save_);
        EXPECT_EQ(reopened.GetInt("Level"), 2);
        EXPECT_EQ(reopened.startupNotice(), "");
    }
}

TEST_F(SqliteStoreTest, DamagedSavesKeptAsideNeverOverwriteEachOther) {
    std::vector<std::string> contents;
    // The three rounds follow each other within moments, so names taken from a coarse clock alone
    // would collide.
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
    // The contents were made in ascending order, so sorting what was found is enough to compare
    // the two. A copy overwritten by a later one would leave fewer than three.
    EXPECT_EQ(found, contents);
}

// A folder the game cannot write into: the game plays on from the cache, says so once, and
// the first commit that can write stores everything set meanwhile.
TEST_F(SqliteStoreTest, AnUnwritableFolderKeepsTheGameOnItsCacheUntilARetryWorks) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    // block makes the folder unusable and unblock undoes it. A case that cannot work for the
    // current user is passed over.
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
        // The error code keeps a folder that is not there from throwing.
        fs::remove_all(folder, ec);
        const std::string save = folder + "/save.db";
        c.block();
        testing::internal::CaptureStderr();
        {
            SqliteStore store(save);
            // Already true before any commit, since opening the save failed.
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
            // Opening and three commits all failed, yet the trouble is told once.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("cannot open the save"), std::string::npos) << lines[0];

            c.unblock();
            testing::internal::CaptureStderr();
            // Only Level is new here; Currency and Red have waited in the cache since the failed
            // commits and must go out with it.
            store.SetInt("Level", 4);
            store.Commit();
            EXPECT_FALSE(store.writesFailing());
            EXPECT_FALSE(store.HasPendingWrites());
            lines = Lines(testing::internal::GetCapturedStderr());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("written again"), std::string::npos) << lines[0];
        }
        // Reads the file with a new cache, which shows that the values were stored and not just
        // remembered.
        SqliteStore reopened(save);
        EXPECT_EQ(reopened.GetFloat("Currency"), 12.34f);
        EXPECT_EQ(reopened.GetString("Red"), "Red");
        EXPECT_EQ(reopened.GetInt("Level"), 4);
    }
}

// Another program holds the save locked while the game starts.
class LockedSave {
  public:
    // An exclusive transaction on a rollback-journal database keeps out readers as well as
    // writers. Callers check ok() where the test would mean nothing without the lock.
    explicit LockedSave(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        ok_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Closing the connection also rolls back a transaction still open, so the lock never outlives
    // this object.
    ~LockedSave() { sqlite3_close(db_); }
    bool ok() const { return ok_; }
    void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// The store is destroyed before this returns, so the file is complete and unlocked for whatever
// the caller does next.
void WriteProgress(const std::string& save) {
    SqliteStore store(save);
    store.SetFloat("Currency", 100000.0f);
    store.SetInt("Level", 9);
    store.Commit();
}

// Money the game adds, as the currency manager does: the stored balance plus the amount.
void AddMoney(KeyValueStore& store, float amount) {
    // On a cache that never saw the file the balance counts as 0, so adding 100 gives 100. Written
    // out, that would replace a real 100000, which the tests below guard against.
    store.SetFloat("Currency", store.GetFloat("Currency") + amount);
}

TEST_F(SqliteStoreTest, ASaveLockedBrieflyAtStartUpIsWaitedFor) {
    SKIP_IN_BROWSER_BUILD("has no threads to let the lock go while the store waits");
    WriteProgress(save_);
    LockedSave lock(save_);
    ASSERT_TRUE(lock.ok());
    // The lock goes once the store has begun to wait, however long a loaded machine takes to
    // get there; the bound only keeps a store that never waits from hanging the test.
    VfsProbe probe;
    std::promise<void> waiting;
    std::once_flag began;
    // The store may sleep many times during one wait, and setting a promise twice throws, hence
    // the call_once.
    probe.OnSleep([&] { std::call_once(began, [&] { waiting.set_value(); }); });
    std::thread release([&lock, waited = waiting.get_future()] {
        waited.wait_for(std::chrono::seconds(10));
        lock.Release();
    });
    testing::internal::CaptureStderr();
    {
        // The wait of 5000 leaves ample room for the other thread to let go.
        SqliteStore store(save_, 5000);
        // The thread uses lock and the future tied to waiting, so it is joined before either can
        // go out of scope.
        release.join();
        EXPECT_FALSE(store.waitingToRead());
        EXPECT_EQ(store.startupNotice(), "");
        EXPECT_EQ(store.GetInt("Level"), 9);
        AddMoney(store, 100.0f);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("in use by another program; waiting"), std::string::npos) << err;
    // 100000 from the file plus the 100 added. A result of 100 would mean the money was added to
    // an empty save.
    EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 100100.0f);
}

// Held past the wait: nothing the session does reaches the file until the file has been read,
// and then the file's progress wins over the session's, which stood on an empty save.
TEST_F(SqliteStoreTest, ASaveStillLockedAfterTheWaitIsNeverOverwrittenByAFreshCache) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    WriteProgress(save_);
    LockedSave lock(save_);
    ASSERT_TRUE(lock.ok());
    testing::internal::CaptureStderr();
    {
        // The lock is held by this same thread and let go only further down, so the wait of 50 is
        // sure to run out.
        SqliteStore store(save_, 50);
        EXPECT_TRUE(store.waitingToRead());
        EXPECT_NE(store.startupNotice().find("Nothing is saved until it can be read"),
                  std::string::npos);
        // Goes on top of an empty cache, so the session shows 100 while the file holds 100000.
        AddMoney(store, 100.0f);
        store.SetInt("Deaths", 1);
        store.Commit();
        // The harshest write there is: replayed on the file later, it would erase all progress.
        store.DeleteAll();
        store.Commit();
        EXPECT_TRUE(store.waitingToRead());
        lock.Release();
        // The first commit after the release reads the file instead of writing to it, and the
        // session's own changes are dropped.
        store.Commit();
        EXPECT_FALSE(store.waitingToRead());
        EXPECT_FALSE(store.writesFailing());
        EXPECT_EQ(store.GetFloat("Currency"), 100000.0f);
        EXPECT_EQ(store.GetInt("Level"), 9);
        EXPECT_FALSE(store.HasKey("Deaths"));
        // Now the sum starts from the real balance, and the end of the block writes 100100.
        AddMoney(store, 100.0f);
    }
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    // One line when the wait begins, one when it is given up and one when the file was read; the
    // commits in between add none.
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_NE(lines[1].find("nothing is written to it until it has been read"), std::string::npos);
    EXPECT_NE(lines[2].find("could be read at last"), std::string::npos);
    SqliteStore reopened(save_);
    EXPECT_EQ(reopened.GetFloat("Currency"), 100100.0f);
    EXPECT_EQ(reopened.GetInt("Level"), 9);
}

// A save that cannot be read while it sits there (here: locked; elsewhere: unreadable) shows its
// progress as soon as it can be read, even when the session writes nothing meanwhile.
TEST_F(SqliteStoreTest, ALockedSaveIsReadAsSoonAsItCanBeEvenWithNothingToWrite) {
    WriteProgress(save_);
    LockedSave lock(save_);
    testing::internal::CaptureStderr();
    SqliteStore store(save_, 0);
    // Zero is the default for a missing key, not a value from the file.
    EXPECT_EQ(store.GetInt("Level"), 0);
    lock.Release();
    // Nothing is pending, so a commit that returned early for that reason would never read the
    // save.
    store.Commit();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.GetInt("Level"), 9);
}

// With no file there, nothing can be lost: what the session set while the folder could not
// be written is what the file gets.
TEST_F(SqliteStoreTest, ASaveThatOpensLateWithNoFileKeepsTheSessionsWrites) {
    const std::string folder = dir_ / "data";
    TempDir::Write(folder, "x");
    testing::internal::CaptureStderr();
    {
        SqliteStore store(folder + "/save.db");
        // Failing to open is not the same as failing to read: no save exists here, so the
        // session's values stay valid.
        EXPECT_FALSE(store.waitingToRead());
        store.SetInt("Deaths", 6);
        store.Commit();
        fs::remove(folder);
        // With the obstacle gone, this commit makes the folder and the file and writes the earlier
        // value, though nothing new was set.
        store.Commit();
        EXPECT_FALSE(store.writesFailing());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SqliteStore(folder + "/save.db").GetInt("Deaths"), 6);
}

// A commit must never stall the frame: a locked save is tried again at the next commit, and
// no commit sleeps in a busy wait.
TEST_F(SqliteStoreTest, CommitsOnALockedSaveNeverWait) {
    // In place before the store, so its count covers the whole life of the connection.
    VfsProbe probe;
    SqliteStore store(save_);
    store.SetInt("Level", 1);
    store.Commit();
    LockedSave lock(save_);
    ASSERT_TRUE(lock.ok());
    testing::internal::CaptureStderr();
    // Each of the 30 frames changes the value, so every commit truly has something to write and
    // meets the lock. The last value is 29.
    for (int frame = 0; frame < 30; ++frame) {
        store.SetInt("Deaths", frame);
        store.Commit();
    }
    EXPECT_TRUE(store.writesFailing());
    // No sleep at all, because even a short one for each try would be felt in every frame.
    EXPECT_EQ(probe.sleeps(), 0);
    lock.Release();
    store.Commit();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.writesFailing());
    EXPECT_EQ(SqliteStore(save_).GetInt("Deaths"), 29);
}

// A save that opened fine and then stops taking writes.
TEST_F(SqliteStoreTest, AFailedCommitIsRetriedAndLosesNothing) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    // block must make the next write fail while the store is open, and unblock must let it through
    // again.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    // Shared by block and unblock through the captured reference, so it has to live outside both.
    sqlite3* holder = nullptr;
    const std::string journal = save_ + "-journal";
    // SQLite needs a journal file before it changes the database; a folder of the same name keeps
    // it from making one.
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
             // The journal is blocked before the file goes, so no commit can succeed until
             // unblock.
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
            // A second commit without any new change still tries the waiting ones, and still says
            // nothing more.
            store.Commit();
            const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
            EXPECT_EQ(lines.size(), 1u);
            // A copy of the file taken now would hold nothing new.
            EXPECT_EQ(store.commitsWritten(), 1u);

            c.unblock();
            testing::internal::CaptureStderr();
            store.Commit();
            testing::internal::GetCapturedStderr();
            EXPECT_FALSE(store.writesFailing());
            // Everything that waited goes out in one transaction, so the count rises from 1 to 2
            // and not by one for each failed attempt.
            EXPECT_EQ(store.commitsWritten(), 2u);
        }
        SqliteStore reopened(save_);
        // Level was written by the first commit and not touched since. Where the file was deleted
        // it can only come back if the whole cache is written, not just the changed keys.
        EXPECT_EQ(reopened.GetInt("Level"), 8);
        EXPECT_EQ(reopened.GetInt("Deaths"), 2);
        EXPECT_EQ(reopened.GetString("Red"), "Red");
        EXPECT_FALSE(reopened.HasKey("Currency"));
    }
}

TEST_F(SqliteStoreTest, AKilledProcessKeepsItsLastCommitAndNothingAfter) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, since an SQLite connection must not be carried from one process
        // into another.
        SqliteStore store(save_);
        store.SetFloat("Currency", 12.34f);
        store.SetString("Red", "Red");
        store.Commit();
        store.SetFloat("Currency", 0.5f);
        store.SetInt("Uncommitted", 1);
        // SIGKILL runs no destructors, so the store gets no chance to write the last two values on
        // its way out. The exit below is reached only if the signal fails, and WIFSIGNALED would
        // then be false.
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
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        SqliteStore store(save_);
        // Each frame moves money and ownership together, like a purchase.
        for (int32_t frame = 1;; ++frame) {
            // All three values come from the same number, so a save put together from two frames
            // would disagree with itself.
            store.SetInt("Frame", frame);
            store.SetFloat("Currency", static_cast<float>(frame));
            store.SetString("Owned", std::to_string(frame));
            store.Commit();
            if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
        }
    }
    // Leaves the child as the only writer, so read reports the end of the pipe if the child dies
    // early.
    close(pipeFds[1]);
    int32_t lastCommitted = 0;
    // Lets about forty frames go by, then the kill falls wherever the child happens to be, perhaps
    // in the middle of a commit.
    while (lastCommitted < 40 && read(pipeFds[0], &lastCommitted, sizeof lastCommitted) > 0) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);

    SqliteStore store(save_);
    const int32_t frame = store.GetInt("Frame");
    // The file may be ahead of the last number read, as the child keeps committing until the
    // signal arrives, but it may never be behind.
    EXPECT_GE(frame, lastCommitted);
    EXPECT_EQ(store.GetFloat("Currency"), static_cast<float>(frame));
    EXPECT_EQ(store.GetString("Owned"), std::to_string(frame));
}

// Writes in both places the engine must cover: one more in each frame, so Currency equals the
// number of updates, and a farewell while the scene is being torn down.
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
        // Read through a second store while the engine still runs, so the frames' own commits must
        // have written it.
        EXPECT_EQ(SqliteStore(save_).GetFloat("Currency"), 3.0f);
        // No step follows, so only the commit at exit can save this.
        t.store().SetInt("Level", 5);  // between frames, as a signal might find it
    }
    SqliteStore store(save_);
    EXPECT_EQ(store.GetInt("Level"), 5);
    // Set during the teardown, so the engine's last commit has to come after the objects are
    // destroyed.
    EXPECT_EQ(store.GetString("Farewell"), "yes");
    EXPECT_FALSE(fs::exists(save_ + "-journal"));
}

// What a scene built on a save that could not be read yet shows, it shows from an empty save:
// once the save is read, the scene is built again and reads the saved progress.
class LevelReader : public Component {
  public:
    explicit LevelReader(int* shown) : shown_(shown) {}
    // Reads the level once, so the number shown changes only when a new scene starts another
    // reader. The target must stay valid for each of those starts.
    void Start() override { *shown_ = KeyValueStore::Current().GetInt("Level"); }

  private:
    int* shown_;
};

TEST_F(SqliteStoreTest, TheSceneIsBuiltAgainOnceASaveLockedAtStartUpIsRead) {
    WriteProgress(save_);
    LockedSave lock(save_);
    ASSERT_TRUE(lock.ok());
    testing::internal::CaptureStderr();
    TestEngine t(std::make_unique<SqliteStore>(save_, 0));
    // Neither 0 nor 9, so a Start that never ran would be noticed.
    int shown = -1;
    t.Load([&](Scene& scene) { scene.CreateObject("Hud").AddComponent<LevelReader>(&shown); });
    t.Step(3);
    EXPECT_EQ(shown, 0);
    lock.Release();
    // Time for a commit to read the save and for the scene to be built again.
    t.Step(2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, 9);
    // The first load and one rebuild; a count that grew with the frames would mean the scene
    // restarts over and over.
    EXPECT_EQ(t.engine().scenes().loadCount(), 2);
}

}  // namespace
