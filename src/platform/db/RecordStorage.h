#pragma once

#include "platform/db/RaceRecord.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// A storage backend failed (disk full, file gone, connection lost). Nothing was changed by
/// the call that threw it.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where the records tree lives: the race records, the user records and the registered
/// players. Every backend (the SQLite file, later a shared database server) passes the same
/// conformance suite. All calls are safe from several threads at once.
class RecordStorage {
public:
    virtual ~RecordStorage() = default;

    /// The record of `player` on `race`, if any.
    virtual std::optional<RaceRecord> RaceRecordOf(std::string_view race, std::string_view player) = 0;

    /// The records of `race`, fastest first (by the value of Time), equal times by player id;
    /// at most `limit` of them.
    virtual std::vector<RaceRecord> RaceRecords(std::string_view race, std::size_t limit) = 0;

    struct KeepResult {
        bool stored = false; ///< the new record replaced the old one, or was the first
        RaceRecord kept;     ///< what the storage holds for this race and player now
    };
    /// Stores `record` (whose Time passed RecordRules) for its player on `race` when there is
    /// none yet or its time is less than the stored one; one atomic step, so racing writers
    /// leave the minimum. An equal or slower time changes nothing.
    virtual KeepResult KeepIfFaster(std::string_view race, const RaceRecord& record) = 0;

    virtual std::optional<UserRecord> User(std::string_view player) = 0;
    virtual void PutUser(const UserRecord& record) = 0;

    /// Registers `player` with the hash of its secret; false if the id is already taken.
    virtual bool AddPlayer(std::string_view player, const std::string& secretHash) = 0;
    /// The stored secret hash of `player`, if registered.
    virtual std::optional<std::string> SecretHashOf(std::string_view player) = 0;
};

} // namespace tv
