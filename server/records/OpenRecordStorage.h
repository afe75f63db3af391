#pragma once

#include "platform/db/RecordStorage.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tv {

/// The storage `spec` names: "sqlite:PATH" (its folder is made) or a "postgresql://…" URL
/// with `connections` pooled connections. A StorageError names the spec (never a password)
/// when it is neither or the backend cannot open it.
/// Why `spec` names no storage, or nothing when it has the form of one.
std::optional<std::string> StorageSpecProblem(const std::string& spec);

std::unique_ptr<RecordStorage> OpenRecordStorage(const std::string& spec, std::size_t connections);

} // namespace tv
