#include "server/records/OpenRecordStorage.h"

#include "platform/db/SqliteRecordStorage.h"
#include "server/records/PostgresRecordStorage.h"

#include <filesystem>

namespace tv {

namespace {
constexpr std::string_view kSqlite = "sqlite:";
}

std::optional<std::string> StorageSpecProblem(const std::string& spec) {
    if (IsPostgresUrl(spec) || (spec.rfind(kSqlite, 0) == 0 && spec.size() > kSqlite.size())) return std::nullopt;
    return "--storage " + RedactedDatabaseUrl(spec) + ": expected sqlite:PATH or postgresql://…";
}

std::unique_ptr<RecordStorage> OpenRecordStorage(const std::string& spec, std::size_t connections) {
    if (auto problem = StorageSpecProblem(spec)) throw StorageError(*problem);
    if (IsPostgresUrl(spec)) return std::make_unique<PostgresRecordStorage>(spec, connections);
    const std::filesystem::path file(spec.substr(kSqlite.size()));
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw StorageError("--storage " + spec + ": cannot make the folder: " + error.message());
    return std::make_unique<SqliteRecordStorage>(file);
}

} // namespace tv
