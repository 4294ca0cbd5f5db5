/*
 * Keeps the waiting runs in step with the save database. The queue starts from rows read once over
 * a short-lived read-only connection; later changes become functions handed to the store, which
 * runs them in order inside its next commit. One that returns false makes the store roll the
 * transaction back and keep them all for another try, so each owns copies of what it writes.
 */
#include "platform/storage/SqliteRunQueue.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/SqliteStore.h"

namespace {

constexpr int kBusyTimeoutMs = 100;

// What the save holds, oldest first; empty (with a line on stderr) when it cannot be read.
std::vector<QueuedRun> Load(const SqliteStore& store) {
    std::vector<QueuedRun> runs;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(store.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = sqlite3_prepare_v2(db,
                                "SELECT id, board, level, replay, queued_at FROM run_queue"
                                " ORDER BY id",
                                -1, &select, nullptr);
    }
    // rc goes back to SQLITE_OK after each row to keep the loop going, so it ends as SQLITE_DONE
    // only when every row was read; a failed open or prepare skips the loop with its own code.
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        QueuedRun run;
        run.id = sqlite3_column_int64(select, 0);
        if (const unsigned char* board = sqlite3_column_text(select, 1))
            run.board = reinterpret_cast<const char*>(board);
        run.level = sqlite3_column_int64(select, 2);
        // SQLite gives a null pointer for a zero-length blob, so an empty replay stays an empty
        // string.
        if (const void* replay = sqlite3_column_blob(select, 3))
            run.replay.assign(static_cast<const char*>(replay),
                              static_cast<size_t>(sqlite3_column_bytes(select, 3)));
        run.queuedAt = sqlite3_column_int64(select, 4);
        runs.push_back(std::move(run));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        fmt::print(stderr, "orbfling: the runs waiting for the games server cannot be read ({})\n",
                   db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::fflush(stderr);
        runs.clear();
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one; both
    // calls accept null.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return runs;
}

}  // namespace

SqliteRunQueue::SqliteRunQueue(SqliteStore& store) : RunQueue(Load(store)), store_(store) {}

void SqliteRunQueue::Kept(const QueuedRun& added, int64_t dropped) {
    store_.WriteWithNextCommit([run = added, dropped](sqlite3* db) {
        sqlite3_stmt* insert = nullptr;
        bool ok = sqlite3_prepare_v2(db,
                                     "INSERT INTO run_queue (id, board, level, replay, queued_at)"
                                     " VALUES (?1, ?2, ?3, ?4, ?5)",
                                     -1, &insert, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int64(insert, 1, run.id);
            // Bound without a copy: the captured run outlives the statement, which is finalised
            // below.
            sqlite3_bind_text(insert, 2, run.board.data(), static_cast<int>(run.board.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, run.level);
            sqlite3_bind_blob(insert, 4, run.replay.data(), static_cast<int>(run.replay.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 5, run.queuedAt);
            ok = sqlite3_step(insert) == SQLITE_DONE;
        }
        sqlite3_finalize(insert);
        // Zero means no run gave way. With added id 12 and dropped 2, row 12 goes in and row 2
        // goes out in one transaction.
        if (!ok || dropped == 0) return ok;
        const std::string drop = fmt::format("DELETE FROM run_queue WHERE id = {}", dropped);
        return sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    });
}

void SqliteRunQueue::Removed(int64_t id) {
    store_.WriteWithNextCommit([id](sqlite3* db) {
        // Deleting an id that has no row still succeeds, so it cannot hold up the commit.
        const std::string remove = fmt::format("DELETE FROM run_queue WHERE id = {}", id);
        return sqlite3_exec(db, remove.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    });
}
