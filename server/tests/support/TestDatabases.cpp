/*
 * Gives each test a database of its own and removes it afterwards. The constructor prepares either
 * a path in a scratch folder or a fresh PostgreSQL schema, and leaves the result in db_, which
 * Exec and Open both connect with. If PostgreSQL cannot be had, db_ stays empty and why_ holds the
 * reason. The destructor goes by folder_ and schema_, so it removes only what was set up.
 */
#include "support/TestDatabases.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <pqxx/pqxx>
#include <stdexcept>

namespace server::test {

namespace fs = std::filesystem;

std::string BackendName(Backend backend) {
    return backend == Backend::Sqlite ? "sqlite" : "postgres";
}

std::string PostgresUrl() {
    const char* url = std::getenv("ORBFLING_TEST_PG");
    return url ? url : "";
}

bool PostgresRequired() {
    const char* required = std::getenv("ORBFLING_TEST_PG_REQUIRED");
    // Unset, empty and "0" all mean no; other values mean yes.
    return required && *required && std::string(required) != "0";
}

fs::path ScratchFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id separates test programs running at once, the counter separates calls within
    // one: prefix-4711-0, then prefix-4711-1.
    fs::path folder = base / fmt::format("{}-{}-{}", prefix, getpid(), counter++);
    fs::create_directories(folder);
    return folder;
}

namespace {

std::string WithSearchPath(const std::string& url, const std::string& schema) {
    // %3D is an encoded "=". A URL without a query gains "?options=-csearch_path%3Dtest_4711_0",
    // so unqualified table names resolve inside that schema.
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

}  // namespace

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::Sqlite) {
        folder_ = ScratchFolder("orbfling-server-test");
        // Only the path is chosen here; SQLite creates the file once something opens it.
        db_ = (folder_ / "leaderboard.db").string();
        return;
    }
    std::string url = PostgresUrl();
    if (url.empty()) {
        why_ =
            "no PostgreSQL for the tests (ORBFLING_TEST_PG unset; scripts/test-postgres.sh "
            "starts one)";
        return;
    }
    static std::atomic<int> counter{0};
    schema_ = fmt::format("test_{}_{}", getpid(), counter++);
    try {
        pqxx::connection connection(url);
        pqxx::nontransaction(connection).exec("CREATE SCHEMA " + schema_);
        // Set only after the schema exists, so a failure above leaves db() empty.
        db_ = WithSearchPath(url, schema_);
    } catch (const std::exception& error) {
        why_ = fmt::format("PostgreSQL at ORBFLING_TEST_PG does not answer: {}", error.what());
        schema_.clear();
    }
}

TestDatabase::~TestDatabase() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    if (!schema_.empty()) {
        try {
            pqxx::connection connection(PostgresUrl());
            pqxx::nontransaction(connection).exec("DROP SCHEMA " + schema_ + " CASCADE");
        } catch (const std::exception&) {
            // A database that went away takes its schemas with it.
        }
    }
}

void TestDatabase::Exec(const std::string& sql) {
    if (backend_ == Backend::Sqlite) {
        sqlite3* db = nullptr;
        sqlite3_open(db_.c_str(), &db);
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The text is copied before sqlite3_free releases it, and the handle is closed before the
        // throw below.
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);
        return;
    }
    pqxx::connection connection(db_);
    // If exec throws, the transaction is destroyed uncommitted and PostgreSQL rolls it back.
    pqxx::work work(connection);
    work.exec(sql);
    work.commit();
}

Expected<std::unique_ptr<Storage>> TestDatabase::Open(int schemaVersion, int connections) const {
    return OpenStorage(StorageOptions{db_, connections, schemaVersion});
}

}  // namespace server::test
