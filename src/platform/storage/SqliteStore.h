// The save database: a key-value store kept in one SQLite file. Reads come from a cache loaded
// at open; the writes of a frame reach the disk together, in one transaction, at the commit.
#pragma once

#include <set>
#include <string>

#include "platform/core/Expected.h"
#include "platform/storage/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
  public:
    /// How long a commit waits for another process that holds the database locked.
    static constexpr int kBusyTimeoutMs = 100;
    /// Marks a database as this game's save ("ORBF").
    static constexpr int kApplicationId = 0x4F524246;

    /// Opens the database at `path` (created with its folders when missing) and loads every
    /// key. Never throws. A file that is not a save or is damaged is renamed aside, never
    /// overwriting a file, and the store starts empty; a file that cannot be opened leaves the
    /// store running on its cache and retrying at each commit. Either is reported with one
    /// line on stderr and in the debug log, and startupNotice() holds a message for the player.
    explicit SqliteStore(std::string path);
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

    /// Writes every change since the last successful commit in one transaction; does nothing
    /// when nothing changed. A failure is reported once per run of failures, the changes stay
    /// pending, and the next commit tries again (reopening the file if need be).
    void Commit() override;
    std::string_view startupNotice() const override { return notice_; }

    /// The database file, as an absolute path.
    const std::string& path() const { return path_; }
    /// True from a failed open or commit until the next successful commit.
    bool writesFailing() const { return failing_; }
    /// True when changes wait for a commit.
    bool HasPendingWrites() const { return clearPending_ || rewriteAll_ || !dirty_.empty(); }

  private:
    enum class OpenResult { Opened, Damaged, Unavailable };

    bool Open();
    OpenResult TryOpen(std::string& reason, MemoryStore& rows);
    OpenResult CheckSchema(std::string& reason);
    // The name the damaged file now has.
    Expected<std::string> MoveAside();
    Status WritePending();
    bool Put(const std::string& key, const StoredValue& value);
    bool Step(sqlite3_stmt* statement);
    void Close();
    void MarkDirty(std::string_view key);
    void ReportFailure(const std::string& line);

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
    // DeleteAll since the last successful commit: every row goes before the dirty keys are put.
    bool clearPending_ = false;
    // Reopened after a failure: the file is made to hold exactly the cache again.
    bool rewriteAll_ = false;
    // The cache started from the file's rows; until then a late open merges them in.
    bool loaded_ = false;
    bool failing_ = false;
    // The open found an empty database: the schema is created once the journal is set up.
    bool schemaMissing_ = false;
    // SQLite's message for the last failed step.
    std::string error_;
    std::string notice_;
};
