// The save database: a key-value store kept in one SQLite file. Reads come from a cache loaded
// at open; the writes of a frame reach the disk together, in one transaction, at the commit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Expected.h"
#include "platform/storage/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
  public:
    /// How long the first open waits for a save that another process holds locked. Commits
    /// never wait: a locked save is tried again at the next one.
    static constexpr int kStartupWaitMs = 5000;
    /// At most this many skipped entries are named one by one; the rest are counted.
    static constexpr int kMaxNamedSkips = 20;
    /// Marks a database as this game's save ("ORBF").
    static constexpr int kApplicationId = 0x4F524246;

    /// Opens the database at `path` (created with its folders when missing) and loads every
    /// key. Never throws. A file that is not a save or is damaged (its table is not exactly the
    /// one the game makes, included) is renamed aside, never overwriting a file, and the store
    /// starts empty; entries of a wrong kind or range are skipped, each named, and a copy of
    /// the file is kept aside. A file that cannot be opened leaves the store running on its
    /// cache and retrying at each commit; when such a file holds data (it is locked by another
    /// process, or unreadable), nothing is written to it until it has been read, and then the
    /// file's keys replace what the session did meanwhile. A locked save is first waited for,
    /// up to `startupWaitMs`. Each of these is reported on stderr and in the debug log, and
    /// startupNotice() holds a message for the player.
    explicit SqliteStore(std::string path, int startupWaitMs = kStartupWaitMs);
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    /// Commits what is pending and closes the database.
    ~SqliteStore() override;

    int32_t GetInt(std::string_view key) const override { return cache_.GetInt(key); }
    float GetFloat(std::string_view key) const override { return cache_.GetFloat(key); }
    std::string GetString(std::string_view key) const override { return cache_.GetString(key); }
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override { return cache_.HasKey(key); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const override {
        cache_.ForEach(fn);
    }
    bool KindOf(std::string_view key, ValueKind& kind) const override {
        return cache_.KindOf(key, kind);
    }

    /// Has `write` run inside the transaction of the next commit, after the keys, so that what
    /// it writes reaches the file together with the frame's keys or not at all. A commit that
    /// fails runs it again at the next one, until one succeeds. `write` gets the store's
    /// connection and returns false when a statement failed (SQLite's error is on the
    /// connection); it must leave the transaction open.
    void WriteWithNextCommit(std::function<bool(sqlite3*)> write);

    /// Writes every change since the last successful commit in one transaction; does nothing
    /// when nothing changed. A failure is reported once per run of failures, the changes stay
    /// pending, and the next commit tries again (reopening the file if need be).
    void Commit() override;
    std::string_view startupNotice() const override { return notice_; }

    /// The database file, as an absolute path.
    const std::string& path() const { return path_; }
    /// True from a failed open or commit until the next successful commit.
    bool writesFailing() const { return failing_; }
    /// True while the file holds data that could not be read yet: nothing is written to it.
    bool waitingToRead() const { return unread_; }
    bool TakeReloaded() override { return std::exchange(reloaded_, false); }
    /// True when changes wait for a commit.
    bool HasPendingWrites() const {
        return clearPending_ || rewriteAll_ || !dirty_.empty() || !extraWrites_.empty();
    }
    /// Commits that wrote something to the file since it was opened: a copy of the file kept
    /// elsewhere (the browser's) is stale while this is ahead of what it copied.
    uint64_t commitsWritten() const { return commitsWritten_; }

  private:
    enum class OpenResult { Opened, Damaged, Unavailable };
    /// What an open read from the file.
    struct Rows {
        MemoryStore values;
        // One line per entry that no version of the game writes.
        std::vector<std::string> skipped;
    };

    bool Open();
    // The steps of one attempt to open, in order; each stops the attempt when it fails, with
    // SQLite's or the check's words in `reason`.
    OpenResult TryOpen(std::string& reason, Rows& rows);
    OpenResult Connect(std::string& reason);
    OpenResult CheckIntegrity(std::string& reason);
    OpenResult CheckSchema(std::string& reason);
    OpenResult PrepareForWrites(std::string& reason);
    OpenResult ReadRows(std::string& reason, Rows& rows);
    OpenResult Failed(int rc, std::string& reason) const;
    // True for exactly the objects the game makes in a save, as SQLite keeps their text.
    static bool IsOwnObject(const std::string& type, const std::string& name,
                            const std::string& table, const std::string& sql);
    bool FreeAsideName(std::string& name) const;
    // The name the damaged file now has.
    Expected<std::string> MoveAside();
    void ReportSkipped(const std::vector<std::string>& skipped);
    static int OnBusy(void* self, int attempts);
    Status WritePending();
    bool Put(const std::string& key, const StoredValue& value);
    bool Step(sqlite3_stmt* statement);
    void Close();
    void MarkDirty(std::string_view key);
    void ReportFailure(const std::string& line);
    bool IsBusy() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;

    MemoryStore cache_;
    // Keys set or deleted since the last successful commit.
    std::set<std::string, std::less<>> dirty_;
    // Writes of other tables that go with the next successful commit.
    std::vector<std::function<bool(sqlite3*)>> extraWrites_;
    // DeleteAll since the last successful commit: every row goes before the dirty keys are put.
    bool clearPending_ = false;
    // Reopened after a failure: the file is made to hold exactly the cache again.
    bool rewriteAll_ = false;
    // The cache started from the file's rows; until then a late open merges them in.
    bool loaded_ = false;
    bool failing_ = false;
    // The file holds data that could not be read: it is not written until it has been, and
    // then its keys replace the cache.
    bool unread_ = false;
    // The cache was replaced by a late read and nobody has asked yet.
    bool reloaded_ = false;
    uint64_t commitsWritten_ = 0;
    // The open found an empty database: the schema is created once the journal is set up.
    bool schemaMissing_ = false;
    // A locked save is waited for until then (the first open only).
    std::chrono::steady_clock::time_point waitUntil_{};
    bool saidWaiting_ = false;
    // SQLite's message and extended code for the last failed step.
    std::string error_;
    int errorCode_ = 0;
    std::string notice_;
};
