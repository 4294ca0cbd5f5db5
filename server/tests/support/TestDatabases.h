// Throwaway databases for the server's tests: a SQLite file in a scratch folder, or a schema of
// its own in the PostgreSQL that ORBFLING_TEST_PG names (CI starts one; see
// scripts/test-postgres.sh).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "storage/OpenStorage.h"

namespace server::test {

enum class Backend { Sqlite, Postgres };

/// "sqlite" or "postgres", for test names.
std::string BackendName(Backend backend);

/// The PostgreSQL URL tests may use, or empty. When ORBFLING_TEST_PG_REQUIRED is set, a missing
/// or unreachable one fails the test instead of skipping it.
std::string PostgresUrl();
bool PostgresRequired();

/// One empty database, removed with this object.
class TestDatabase {
  public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /// Empty when the backend cannot be had here (no PostgreSQL): `why` says what is missing.
    const std::string& db() const { return db_; }
    const std::string& why() const { return why_; }
    /// Runs SQL straight on the database (fixtures of old schemas, breaking things).
    void Exec(const std::string& sql);

    Expected<std::unique_ptr<Storage>> Open(int schemaVersion = Storage::kSchemaVersion,
                                            int connections = 4) const;

  private:
    Backend backend_;
    std::string db_, why_, schema_;
    std::filesystem::path folder_;
};

/// A scratch folder, on a RAM disk when the machine has one (the stores commit with fsync).
std::filesystem::path ScratchFolder(const std::string& prefix);

}  // namespace server::test
