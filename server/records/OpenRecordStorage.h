#pragma once

#include "platform/db/RecordStorage.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tv {

/// The storage `location` names: "sqlite:PATH" (its folder is made) or a "postgresql://…" URL
/// with `connections` pooled connections. A StorageError names the location (never a password)
/// when it is neither or the backend cannot open it.
/// Why `location` names no storage, or nothing when it has the form of one.
std::optional<std::string> StorageLocationProblem(const std::string& location);

std::unique_ptr<RecordStorage> OpenRecordStorage(const std::string& location, std::size_t connections);

} // namespace tv
