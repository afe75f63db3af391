#pragma once

#include "platform/db/RecordStorage.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace tv {

/// The records tree in a PostgreSQL database, shared by any number of server processes.
/// A small pool of connections, each with the statements prepared once; every write is one
/// autocommitted statement (durable when it returns, as the server runs with fsync and
/// synchronous_commit on). Text columns compare bytewise (COLLATE "C"), so the board's ties
/// sort as they do in SQLite.
///
///     records_schema(version INTEGER)          one row; a newer version is refused
///     race_records(race, player, name, time BIGINT, place, PRIMARY KEY (race, player))
///     users(player PRIMARY KEY, name, coins INTEGER)
///     players(player PRIMARY KEY, secret_hash BYTEA)
class PostgresRecordStorage final : public RecordStorage {
public:
    static constexpr int kSchemaVersion = 1;

    /// Connects `connections` times (1..256) with `url` (a libpq URI or key=value string) and
    /// makes the tables on an empty database. Fails with a StorageError naming the database
    /// (never its password) when it cannot connect, when the schema is newer than this
    /// server's, or when the tables cannot be made; nothing is changed then.
    PostgresRecordStorage(const std::string& url, std::size_t connections);
    ~PostgresRecordStorage() override;
    PostgresRecordStorage(const PostgresRecordStorage&) = delete;
    PostgresRecordStorage& operator=(const PostgresRecordStorage&) = delete;

    std::optional<RaceRecord> RaceRecordOf(std::string_view race, std::string_view player) override;
    std::vector<RaceRecord> RaceRecords(std::string_view race, std::size_t limit) override;
    KeepResult KeepIfFaster(std::string_view race, const RaceRecord& record) override;
    std::optional<UserRecord> User(std::string_view player) override;
    void PutUser(const UserRecord& record) override;
    bool AddPlayer(std::string_view player, const std::string& secretHash) override;
    std::optional<std::string> SecretHashOf(std::string_view player) override;

private:
    struct ConnCloser {
        void operator()(pg_conn* connection) const;
    };
    using Connection = std::unique_ptr<pg_conn, ConnCloser>;
    class Lease;

    Connection Connect() const;

    std::string url_;
    std::string where_; // the database as named in messages: no password
    std::mutex poolMutex_;
    std::condition_variable poolChanged_;
    std::vector<Connection> idle_;
};

/// `url` with any password (in the URI's user part or a password= / ?password= setting)
/// replaced by "***", for messages and logs.
std::string RedactedDatabaseUrl(const std::string& url);

/// True for the URLs that select PostgreSQL: "postgresql://…" and "postgres://…".
bool IsPostgresUrl(std::string_view location);

} // namespace tv
