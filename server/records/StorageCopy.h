#pragma once

#include "platform/db/RecordStorage.h"

#include <cstddef>
#include <filesystem>

namespace tv {

/// What a copy did: rows read from the source, and those the target already had.
struct CopyCounts {
    std::size_t raceRecords = 0; ///< race records read (each kept where faster than the target's)
    std::size_t users = 0;       ///< user records written
    std::size_t players = 0;     ///< registered players read
    std::size_t playersKept = 0; ///< of those, already on the target with another secret: the target's kept
};

/// Copies the records tree of the SQLite file `from` into `to` (the move to PostgreSQL):
/// race records through keep-if-faster, so a copy into a tree that already has times keeps
/// the faster and running it again changes nothing; players with their secret hashes, so
/// their secrets and tokens keep working; user records. The file is only read, in one
/// snapshot, so a server may still be running on it. A StorageError names the file when it
/// is not a records database.
CopyCounts CopySqliteRecords(const std::filesystem::path& from, RecordStorage& to);

} // namespace tv
