/*
 * Turns a location string into an open storage, chosen by its prefix: a PostgreSQL URL gets a
 * connection pool, sqlite:PATH a file. Opening repeats the form check that callers can also run
 * alone, to refuse a bad location before anything is opened.
 */
#include "server/records/OpenRecordStorage.h"

#include "platform/db/SqliteRecordStorage.h"
#include "server/records/PostgresRecordStorage.h"

#include <filesystem>

namespace tv {

namespace {
constexpr std::string_view kSqlite = "sqlite:";
}

std::optional<std::string> StorageLocationProblem(const std::string& location) {
    if (IsPostgresUrl(location) || (location.rfind(kSqlite, 0) == 0 && location.size() > kSqlite.size())) return std::nullopt;
    return "--storage " + RedactedDatabaseUrl(location) + ": expected sqlite:PATH or postgresql://…";
}

std::unique_ptr<RecordStorage> OpenRecordStorage(const std::string& location, std::size_t connections) {
    if (auto problem = StorageLocationProblem(location)) throw StorageError(*problem);
    if (IsPostgresUrl(location)) return std::make_unique<PostgresRecordStorage>(location, connections);
    const std::filesystem::path file(location.substr(kSqlite.size()));
    std::error_code error;
    // A bare file name such as records.db has no parent, so no folder is made and error stays
    // clear.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw StorageError("--storage " + location + ": cannot make the folder: " + error.message());
    return std::make_unique<SqliteRecordStorage>(file);
}

} // namespace tv
