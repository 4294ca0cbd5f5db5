/*
 * Refuses an empty database value, then hands the same options to the PostgreSQL or the SQLite
 * backend, depending on how the value begins.
 */
#include "storage/OpenStorage.h"

#include "storage/PostgresStorage.h"
#include "storage/SqliteStorage.h"

namespace server {

bool IsPostgresUrl(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

Expected<std::unique_ptr<Storage>> OpenStorage(const StorageOptions& options) {
    if (options.db.empty())
        return Failure{"no database given (--db FILE or --db postgresql://...)"};
    if (IsPostgresUrl(options.db)) return PostgresStorage::Open(options);
    return SqliteStorage::Open(options);
}

}  // namespace server
