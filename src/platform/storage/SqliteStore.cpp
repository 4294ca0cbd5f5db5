// The save database. Index:
// [SECTION] Reads and writes (cache first, disk at the commit)
// [SECTION] Commit
// [SECTION] Opening, checking and moving aside
#include "platform/storage/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/device/DebugLog.h"
#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteScoreTable.h"

namespace fs = std::filesystem;

namespace {

// The kind column keeps what the game wrote, so a real that happens to be whole still reads
// back as a real and a kind mismatch still reads as the zero value. The value column has no
// declared type: SQLite then keeps each value exactly as bound (a real stays an 8-byte double,
// which holds every float exactly). An open compares a save's table with this text exactly:
// SQLite keeps it as written, and every save the game ever made has it.
constexpr const char* kTableSql =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID";
constexpr std::string_view kCreateTable = "CREATE TABLE ";
static_assert(SqliteRunQueue::kTableSql.substr(0, kCreateTable.size()) == kCreateTable);
constexpr const char* kCreateSchemaTail =
    ";PRAGMA application_id = 1330790982;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(SqliteStore::kApplicationId == 1330790982);

constexpr const char* kRetryHint = "the game keeps running and retries at each commit";

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Once on stderr for whoever runs the game, once in the log for tests and the in-game console.
void Report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Debug::Log(line);
}

// SQLite's integrity verdict lists one problem per line; a report stays one line.
std::string OneLine(const std::string& text) {
    constexpr size_t kMaxLength = 160;
    std::string line;
    for (char c : text) {
        if (line.size() >= kMaxLength) return line + "...";
        if (c == '\n') {
            line += "; ";
        } else {
            line += c;
        }
    }
    return line;
}

// A key as a message shows it: quoted, and cut short (on a character boundary) when long.
std::string Shown(const std::string& key) {
    constexpr size_t kMaxLength = 60;
    size_t end = key.size();
    if (end > kMaxLength) {
        end = kMaxLength;
        while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
    }
    // Appended piece by piece: g++ 12 at -O3 sees a false overlap in "\"" + key.substr(...).
    std::string shown;
    shown.reserve(end + 5);
    shown += '"';
    shown.append(key, 0, end);
    if (end < key.size()) shown += "...";
    shown += '"';
    return shown;
}

// Whether the file at `path` may hold a save that has not been read: a file with something in
// it, or a name the game cannot even look at. No file, or an empty one, has nothing to lose.
bool MayHoldRows(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno != ENOENT && errno != ENOTDIR;
    return S_ISREG(info.st_mode) && info.st_size > 0;
}

bool Holds(const StoredValue* stored, int32_t value) {
    const int32_t* i = stored ? std::get_if<int32_t>(stored) : nullptr;
    return i && *i == value;
}

// Bit for bit, so that writing -0.0 over 0.0 is still a change.
bool Holds(const StoredValue* stored, float value) {
    const float* f = stored ? std::get_if<float>(stored) : nullptr;
    return f && std::memcmp(f, &value, sizeof value) == 0;
}

bool Holds(const StoredValue* stored, std::string_view value) {
    const std::string* s = stored ? std::get_if<std::string>(stored) : nullptr;
    return s && *s == value;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

const char* Found(sqlite3_stmt* rows, int column) {
    switch (sqlite3_column_type(rows, column)) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "bytes";
        default:
            return "nothing";
    }
}

// One row of the file as a cache value. A row no version of the game writes gives false and
// says what is wrong with it in `why`.
bool DecodeRow(sqlite3_stmt* rows, StoredValue& value, std::string& why) {
    const int type = sqlite3_column_type(rows, 2);
    const int kind = sqlite3_column_int(rows, 1);
    switch (kind) {
        case static_cast<int>(ValueKind::Int): {
            const sqlite3_int64 i = sqlite3_column_int64(rows, 2);
            if (type != SQLITE_INTEGER) {
                why = std::string("an int expected, ") + Found(rows, 2) + " found";
                return false;
            }
            if (i < INT32_MIN || i > INT32_MAX) {
                why = "an int expected, " + std::to_string(i) + " is beyond 32 bits";
                return false;
            }
            value = static_cast<int32_t>(i);
            return true;
        }
        case static_cast<int>(ValueKind::Real): {
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                why = std::string("a real expected, ") + Found(rows, 2) + " found";
                return false;
            }
            const double d = sqlite3_column_double(rows, 2);
            const auto f = static_cast<float>(d);
            if (!std::isfinite(f)) {
                why = std::isfinite(d)
                          ? "a real expected, " + fmt::format("{:g}", d) + " is beyond 32 bits"
                          : std::string("a real expected, a non-finite one found");
                return false;
            }
            value = f;
            return true;
        }
        case static_cast<int>(ValueKind::String):
            if (type != SQLITE_TEXT) {
                why = std::string("text expected, ") + Found(rows, 2) + " found";
                return false;
            }
            value = ColumnText(rows, 2);
            return true;
        default:
            why = "unknown kind " + std::to_string(kind);
            return false;
    }
}

}  // namespace

SqliteStore::SqliteStore(std::string path, int startupWaitMs) {
    // Absolute, so that messages name the file plainly and no path reads as an SQLite URI.
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    path_ = ec ? std::move(path) : absolute.string();
    waitUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(startupWaitMs);
    Open();
    // From here on nothing waits: a frame must never stall on another process's lock.
    waitUntil_ = {};
}

SqliteStore::~SqliteStore() {
    Commit();
    if (HasPendingWrites())
        Report("Store: closing with changes that could not be written to " + path_);
    Close();
}

// [SECTION] Reads and writes (cache first, disk at the commit)

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    // Rewriting the value a key holds is no change: a component that sets a key every frame
    // must not cost a transaction every frame.
    if (Holds(cache_.Find(key), value)) return;
    cache_.SetInt(key, value);
    MarkDirty(key);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    if (Holds(cache_.Find(key), value)) return;
    // The cache refuses a non-finite value with its log line; then nothing changed.
    cache_.SetFloat(key, value);
    if (std::isfinite(value)) MarkDirty(key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (Holds(cache_.Find(key), value)) return;
    cache_.SetString(key, value);
    MarkDirty(key);
}

void SqliteStore::DeleteKey(std::string_view key) {
    // Before the file's rows are in the cache, the key may still exist on disk.
    if (loaded_ && !cache_.HasKey(key)) return;
    cache_.DeleteKey(key);
    MarkDirty(key);
}

void SqliteStore::DeleteAll() {
    cache_.DeleteAll();
    dirty_.clear();
    clearPending_ = true;
}

void SqliteStore::WriteWithNextCommit(std::function<bool(sqlite3*)> write) {
    if (write) extraWrites_.push_back(std::move(write));
}

void SqliteStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

// [SECTION] Commit

void SqliteStore::Commit() {
    // A save that could not be read is tried again even with nothing to write: until it is
    // read, the game shows an empty save.
    if (!HasPendingWrites() && !unread_) return;
    if (!db_ && !Open()) return;
    if (!HasPendingWrites()) {
        failing_ = false;
        return;
    }
    if (const Status written = WritePending(); !written) {
        ReportFailure("Store: cannot write the save at " + path_ + " (" + written.error() + "); " +
                      kRetryHint);
        // The next attempt starts from a fresh connection: one that opened read-only, or whose
        // file went away, would stay that way. A lock only needs the next try.
        if (!IsBusy()) Close();
        return;
    }
    dirty_.clear();
    extraWrites_.clear();
    clearPending_ = false;
    rewriteAll_ = false;
    ++commitsWritten_;
    if (failing_) {
        failing_ = false;
        Report("Store: the save at " + path_ + " is written again");
    }
}

Status SqliteStore::WritePending() {
    bool ok = Step(begin_);
    if (ok && (clearPending_ || rewriteAll_)) ok = Step(clear_);
    if (ok && rewriteAll_) {
        cache_.ForEach([&](const std::string& key, ValueKind) {
            if (ok) ok = Put(key, *cache_.Find(key));
        });
    } else if (ok) {
        for (const std::string& key : dirty_) {
            const StoredValue* value = cache_.Find(key);
            if (value) {
                ok = Put(key, *value);
            } else {
                sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_STATIC);
                ok = Step(erase_);
            }
            if (!ok) break;
        }
    }
    for (const auto& write : extraWrites_) {
        if (!ok) break;
        ok = write(db_);
        if (!ok) {
            error_ = sqlite3_errmsg(db_);
            errorCode_ = sqlite3_extended_errcode(db_);
        }
    }
    if (ok) ok = Step(commit_);
    if (ok) return {};
    Failure failure{error_};
    // A failed COMMIT may leave the transaction open; a failed write inside it always does.
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    return failure;
}

bool SqliteStore::Put(const std::string& key, const StoredValue& value) {
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(put_, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(put_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(put_, 3, static_cast<double>(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Step(put_);
}

bool SqliteStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) {
        error_ = sqlite3_errmsg(db_);
        errorCode_ = sqlite3_extended_errcode(db_);
    }
    sqlite3_reset(statement);
    return ok;
}

bool SqliteStore::IsBusy() const {
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int SqliteStore::OnBusy(void* self, int attempts) {
    auto* store = static_cast<SqliteStore*>(self);
    if (std::chrono::steady_clock::now() >= store->waitUntil_) return 0;
    if (attempts == 0 && !store->saidWaiting_) {
        store->saidWaiting_ = true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            store->waitUntil_ - std::chrono::steady_clock::now());
        Report("Store: the save at " + store->path_ +
               " is in use by another program; waiting up to " +
               std::to_string((left.count() + 999) / 1000) + " s for it");
    }
    sqlite3_sleep(10);
    return 1;
}

void SqliteStore::ReportFailure(const std::string& line) {
    // Once per run of failures: a folder that stays unwritable must not flood stderr at 60 Hz.
    if (!failing_) Report(line);
    failing_ = true;
}

// [SECTION] Opening, checking and moving aside

bool SqliteStore::Open() {
    std::string reason;
    Rows rows;
    OpenResult result = TryOpen(reason, rows);
    if (result == OpenResult::Damaged) {
        Close();
        const Expected<std::string> moved = MoveAside();
        if (!moved) {
            ReportFailure("Store: the save at " + path_ + " is damaged (" + reason +
                          ") and could not be moved aside (" + moved.error() + "); " + kRetryHint);
            if (notice_.empty())
                notice_ =
                    "Your saved progress could not be read, and progress cannot be saved "
                    "right now.";
            return false;
        }
        const std::string& aside = moved.value();
        Report("Store: the save at " + path_ + " could not be read (" + reason +
               "); it was kept as " + aside + " and the game starts with an empty save");
        notice_ =
            "Your saved progress could not be read, so a new save was started. The old file "
            "was kept as " +
            fs::path(aside).filename().string() + ".";
        // What the file held is kept aside whole: the session's keys owe it nothing.
        unread_ = false;
        rows = Rows{};
        result = TryOpen(reason, rows);
    }
    if (result != OpenResult::Opened) {
        Close();
        if (!loaded_ && !unread_ && MayHoldRows(path_)) {
            // Writing the session's cache now would replace progress the game never saw.
            unread_ = true;
            ReportFailure("Store: cannot read the save at " + path_ + " (" + reason +
                          "); nothing is written to it until it has been read, and the game "
                          "tries again at each commit");
            notice_ =
                "Your saved progress is in use by another program or cannot be read. Nothing "
                "is saved until it can be read; the game keeps trying.";
            return false;
        }
        ReportFailure("Store: cannot open the save at " + path_ + " (" + reason + "); " +
                      kRetryHint);
        if (notice_.empty())
            notice_ =
                "Your progress cannot be saved right now. The game keeps trying while you play.";
        return false;
    }
    if (loaded_) {
        // Reopened after a failure: whatever happened to the file meanwhile, the cache is what
        // the game believes, so the next commit makes the file hold exactly that.
        rewriteAll_ = true;
        return true;
    }
    ReportSkipped(rows.skipped);
    if (unread_) {
        // The session so far stood on an empty save; the file's progress is what counts.
        const bool changed = HasPendingWrites();
        cache_ = std::move(rows.values);
        dirty_.clear();
        // A score written beside a best level that is no longer the save's would outrank it.
        extraWrites_.clear();
        clearPending_ = false;
        unread_ = false;
        reloaded_ = true;
        Report("Store: the save at " + path_ + " could be read at last and was loaded" +
               (changed ? "; what changed before was not saved" : ""));
    } else {
        // A first open, perhaps late after a failure with no file to read: keys set or deleted
        // meanwhile win over the file's rows.
        rows.values.ForEach([&](const std::string& key, ValueKind) {
            if (clearPending_ || dirty_.find(key) != dirty_.end()) return;
            cache_.Put(key, *rows.values.Find(key));
        });
    }
    loaded_ = true;
    return true;
}

void SqliteStore::ReportSkipped(const std::vector<std::string>& skipped) {
    if (skipped.empty()) return;
    for (size_t i = 0; i < skipped.size() && i < static_cast<size_t>(kMaxNamedSkips); ++i)
        Report("Store: skipped " + skipped[i]);
    if (skipped.size() > static_cast<size_t>(kMaxNamedSkips))
        Report("Store: skipped " + std::to_string(skipped.size() - kMaxNamedSkips) +
               " more entries of " + path_);
    // The game will write over those keys; the file as it was stays beside it.
    std::string copy;
    std::error_code ec;
    if (FreeAsideName(copy)) fs::copy_file(path_, copy, fs::copy_options::none, ec);
    if (copy.empty() || ec) {
        Report("Store: " + std::to_string(skipped.size()) + " entries of " + path_ +
               " could not be read and no copy of it could be kept" +
               (ec ? " (" + ec.message() + ")" : std::string()));
        notice_ = "Some saved values could not be read and start again from zero.";
        return;
    }
    Report("Store: " + std::to_string(skipped.size()) + " entries of " + path_ +
           " could not be read; they read as zero, and a copy of the file was kept as " + copy);
    notice_ =
        "Some saved values could not be read and start again from zero. A copy of the save was "
        "kept as " +
        fs::path(copy).filename().string() + ".";
}

SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason, Rows& rows) {
    OpenResult result = Connect(reason);
    if (result == OpenResult::Opened) result = CheckIntegrity(reason);
    if (result == OpenResult::Opened) result = CheckSchema(reason);
    if (result == OpenResult::Opened) result = PrepareForWrites(reason);
    if (result == OpenResult::Opened) result = ReadRows(reason, rows);
    return result;
}

SqliteStore::OpenResult SqliteStore::Failed(int rc, std::string& reason) const {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
}

SqliteStore::OpenResult SqliteStore::Connect(std::string& reason) {
    const fs::path file(path_);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        reason = ec.message();
        return OpenResult::Unavailable;
    }
    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Failed(rc, reason);
    // The save may hold a games-service token: it is the player's alone (SQLite gives its
    // journal the same mode). A file another user owns stays as it is.
    chmod(path_.c_str(), S_IRUSR | S_IWUSR);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &SqliteStore::OnBusy, this);
    return OpenResult::Opened;
}

SqliteStore::OpenResult SqliteStore::CheckIntegrity(std::string& reason) {
    // Every page is read here, so a file that is not a database, or a torn one, shows now
    // rather than at some later read. The full check, not the quick one: rows out of key order
    // pass the quick one, and a write to such a file adds a second row for its key, so the
    // next start may read the old value back.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const std::string verdict = ColumnText(check, 0);
        sqlite3_finalize(check);
        if (verdict == "ok") return OpenResult::Opened;
        reason = "integrity check: " + OneLine(verdict);
        return OpenResult::Damaged;
    }
    sqlite3_finalize(check);
    // The check reads the schema first. A plain error there is the file's own doing (a schema
    // format number no SQLite knows): waiting would never make it readable.
    if ((rc & 0xff) == SQLITE_ERROR) {
        reason = sqlite3_errmsg(db_);
        return OpenResult::Damaged;
    }
    return Failed(rc, reason);
}

SqliteStore::OpenResult SqliteStore::PrepareForWrites(std::string& reason) {
    // A rollback journal with full syncs: a commit is on disk when it returns, and a process
    // or machine that dies mid-commit leaves the previous commit whole. Outside a commit the
    // save is the one file, and this mode works on every file system the game runs on.
    int rc = sqlite3_exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", nullptr,
                          nullptr, nullptr);
    if (rc != SQLITE_OK) return Failed(rc, reason);
    // A save made before runs waited in it gains their table at its first open.
    const std::string create =
        schemaMissing_ ? std::string("BEGIN IMMEDIATE;") + kTableSql + ";" +
                             std::string(SqliteRunQueue::kTableSql) + kCreateSchemaTail
                       : "CREATE TABLE IF NOT EXISTS " +
                             std::string(SqliteRunQueue::kTableSql.substr(kCreateTable.size()));
    {
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const OpenResult result = Failed(rc, reason);
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&put_, "INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&erase_, "DELETE FROM kv WHERE key = ?1"},
        {&clear_, "DELETE FROM kv"},
    };
    for (const auto& [statement, sql] : statements) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) return Failed(rc, reason);
    }
    return OpenResult::Opened;
}

SqliteStore::OpenResult SqliteStore::ReadRows(std::string& reason, Rows& rows) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        StoredValue value;
        std::string key = ColumnText(select, 0);
        std::string why;
        if (DecodeRow(select, value, why)) {
            rows.values.Put(std::move(key), std::move(value));
        } else {
            rows.skipped.push_back(Shown(key) + " in " + path_ + ": " + why);
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Failed(rc, reason);
    return OpenResult::Opened;
}

SqliteStore::OpenResult SqliteStore::CheckSchema(std::string& reason) {
    schemaMissing_ = false;
    int rc = SQLITE_DONE;
    const auto each = [&](const char* sql, auto&& onRow) {
        sqlite3_stmt* query = nullptr;
        rc = sqlite3_prepare_v2(db_, sql, -1, &query, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(query)) == SQLITE_ROW) {
            onRow(query);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(query);
        return rc == SQLITE_DONE;
    };
    int objects = 0;
    bool hasKv = false;
    std::string stranger;
    int applicationId = 0;
    const bool read = each("SELECT type, name, tbl_name, sql FROM sqlite_master",
                           [&](sqlite3_stmt* q) {
                               ++objects;
                               // Each object is compared whole, with the text SQLite keeps for it:
                               // a trigger, an index or a view on one of the game's tables would
                               // run or change with the game's own writes.
                               const std::string type = ColumnText(q, 0);
                               const std::string name = ColumnText(q, 1);
                               if (IsOwnObject(type, name, ColumnText(q, 2), ColumnText(q, 3))) {
                                   hasKv = hasKv || name == "kv";
                               } else if (stranger.empty()) {
                                   stranger = type + " \"" + name + "\"";
                               }
                           }) &&
                      each("PRAGMA application_id",
                           [&](sqlite3_stmt* q) { applicationId = sqlite3_column_int(q, 0); });
    if (!read) return Failed(rc, reason);
    // A database with nothing in it (a new or empty file) becomes a save; any other database
    // is somebody else's, and is kept aside rather than written into.
    if (objects == 0 && applicationId == 0) {
        schemaMissing_ = true;
        return OpenResult::Opened;
    }
    if (applicationId != kApplicationId) {
        reason = "not an orbfling save";
        return OpenResult::Damaged;
    }
    // Another table, a lost primary key or another column type would take the game's writes
    // in ways its reads do not expect (rows appended, integers read back as text).
    if (!stranger.empty() || !hasKv) {
        reason = stranger.empty() ? std::string("the save has no table \"kv\"")
                                  : "the save's " + stranger + " is not one the game makes";
        return OpenResult::Damaged;
    }
    return OpenResult::Opened;
}

bool SqliteStore::IsOwnObject(const std::string& type, const std::string& name,
                              const std::string& table, const std::string& sql) {
    if (type != "table" || name != table) return false;
    return (name == "kv" && sql == kTableSql) ||
           (name == SqliteScoreTable::kTableName && sql == SqliteScoreTable::kTableSql) ||
           (name == SqliteRunQueue::kTableName && sql == SqliteRunQueue::kTableSql);
}

bool SqliteStore::FreeAsideName(std::string& name) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path_ + ".damaged-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        // symlink_status: a dangling link is a name in use too.
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        name = std::move(candidate);
        return true;
    }
    return false;
}

Expected<std::string> SqliteStore::MoveAside() {
    std::string candidate;
    if (!FreeAsideName(candidate)) return Failure{"no free name beside it"};
    std::error_code ec;
    fs::rename(path_, candidate, ec);
    if (ec) return Failure{ec.message()};
    // The journal belongs with its database: left behind, it would be played into the new
    // save.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(path_ + side, sideEc)) fs::rename(path_ + side, candidate + side, sideEc);
    }
    return candidate;
}

void SqliteStore::Close() {
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &put_, &erase_, &clear_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}
