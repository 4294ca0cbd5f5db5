// Picks the backend from the --db value: a postgresql:// (or postgres://) URL, else a file path.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Expected.h"
#include "storage/Storage.h"

namespace server {

struct StorageOptions {
    /// A SQLite file path, or a PostgreSQL connection URL.
    std::string db;
    /// Connections kept open; about one per serving thread.
    int connections = 4;
    /// The schema version to bring the database to; only tests ask for an older one.
    int schemaVersion = Storage::kSchemaVersion;
};

/// Opens and upgrades the database; a newer schema than `schemaVersion` is refused with a message
/// naming both versions.
Expected<std::unique_ptr<Storage>> OpenStorage(const StorageOptions& options);

/// Whether `db` names a PostgreSQL database rather than a file.
bool IsPostgresUrl(const std::string& db);

}  // namespace server
