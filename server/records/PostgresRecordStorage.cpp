/*
 * Keeps the records tree in PostgreSQL, where several server processes can share it and the
 * database itself settles which race time wins. The constructor checks or creates the schema on a
 * connection of its own, then fills a pool with connections that carry the prepared statements. A
 * storage call takes a Lease, which waits for an idle connection and reconnects a broken one, runs
 * statements by name and hands the connection back at the end of its scope. Threads share the idle
 * list under poolMutex_, and failures leave as a StorageError that shows the redacted URL.
 */
#include "server/records/PostgresRecordStorage.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <regex>

namespace tv {

namespace {

// Run once per database, under an advisory lock so that servers started together make the
// tables once. Plain CREATE TABLE: a foreign table of the same name stops it, untouched.
constexpr const char* kSchemaSql =
    "CREATE TABLE race_records ("
    " race TEXT COLLATE \"C\" NOT NULL, player TEXT COLLATE \"C\" NOT NULL, name TEXT NOT NULL,"
    " time BIGINT NOT NULL, place TEXT NOT NULL, PRIMARY KEY (race, player));"
    "CREATE INDEX race_records_by_time ON race_records (race, time, player);"
    "CREATE TABLE users (player TEXT COLLATE \"C\" PRIMARY KEY, name TEXT NOT NULL, coins INTEGER NOT NULL);"
    "CREATE TABLE players (player TEXT COLLATE \"C\" PRIMARY KEY, secret_hash BYTEA NOT NULL);"
    "CREATE TABLE records_schema (version INTEGER NOT NULL);"
    "INSERT INTO records_schema (version) VALUES (1);";

// Any number that names this lock for every records server on the database.
constexpr const char* kSchemaLockSql = "SELECT pg_advisory_lock(7406287311)";
constexpr const char* kSchemaUnlockSql = "SELECT pg_advisory_unlock(7406287311)";

struct Prepared {
    const char* name;
    const char* sql;
    int params;
};

// The one statement that decides keep-if-faster: the row changes only when the new time is
// less, so writers in any number of processes leave the minimum. It also answers what is
// kept, in the same round trip, except when the row it lost to was committed after the
// statement began (then a second read finds it).
constexpr Prepared kKeep{"keep",
                         "WITH up AS (INSERT INTO race_records (race, player, name, time, place)"
                         " VALUES ($1, $2, $3, $4::bigint, $5) ON CONFLICT (race, player) DO UPDATE"
                         " SET name = excluded.name, time = excluded.time, place = excluded.place"
                         " WHERE excluded.time < race_records.time RETURNING player, name, time, place)"
                         " SELECT 't', player, name, time, place FROM up UNION ALL"
                         " SELECT 'f', player, name, time, place FROM race_records"
                         " WHERE race = $1 AND player = $2 AND NOT EXISTS (SELECT 1 FROM up)",
                         5};
constexpr Prepared kRecord{"record",
                           "SELECT player, name, time, place FROM race_records WHERE race = $1 AND player = $2", 2};
// Ties on time are ordered by player, so the same rows come back in the same order each time, and
// race_records_by_time holds them in just this order.
constexpr Prepared kBoard{"board",
                          "SELECT player, name, time, place FROM race_records WHERE race = $1"
                          " ORDER BY time, player LIMIT $2::bigint",
                          2};
constexpr Prepared kUser{"user", "SELECT player, name, coins FROM users WHERE player = $1", 1};
constexpr Prepared kPutUser{"put_user",
                            "INSERT INTO users (player, name, coins) VALUES ($1, $2, $3::integer)"
                            " ON CONFLICT (player) DO UPDATE SET name = excluded.name, coins = excluded.coins",
                            3};
constexpr Prepared kAddPlayer{"add_player",
                              "INSERT INTO players (player, secret_hash) VALUES ($1, $2)"
                              " ON CONFLICT (player) DO NOTHING",
                              2};
constexpr Prepared kSecret{"secret", "SELECT secret_hash FROM players WHERE player = $1", 1};
constexpr std::array kStatements{kKeep, kRecord, kBoard, kUser, kPutUser, kAddPlayer, kSecret};

struct ResultCloser {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultCloser>;

// libpq ends its messages with a newline, which would break the log line. The text describes the
// connection's latest command, so read it before sending another.
std::string Message(PGconn* connection) {
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool Succeeded(const PGresult* result) {
    const auto status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The length comes from libpq instead of the first zero byte, so a binary secret hash containing
// zeros stays whole. An SQL NULL comes out as an empty string.
std::string Text(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

// first is the column where the player stands: 0 for the plain reads, 1 for kKeep, whose column 0
// is the t/f flag.
RaceRecord RaceRow(const PGresult* result, int row, int first = 0) {
    return RaceRecord{Text(result, row, first), Text(result, row, first + 1), Text(result, row, first + 2),
                      Text(result, row, first + 3)};
}

} // namespace

bool IsPostgresUrl(std::string_view location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string RedactedDatabaseUrl(const std::string& url) {
    // user:password@ in a URI (of any scheme: a mistyped one is shown too), then password=…
    // as a setting (key=value or query form).
    static const std::regex kUserPassword(R"(^([A-Za-z][A-Za-z0-9+.-]*://[^:@/?]*):[^@/?]*@)");
    static const std::regex kSetting(R"((^|[\s?&])password\s*=\s*('[^']*'|[^\s&]*))", std::regex::icase);
    std::string redacted = std::regex_replace(url, kUserPassword, "$1:***@");
    return std::regex_replace(redacted, kSetting, "$1password=***");
}

void PostgresRecordStorage::ConnCloser::operator()(pg_conn* connection) const { PQfinish(connection); }

// A pooled connection for one call; a broken one is reconnected before it is handed out.
class PostgresRecordStorage::Lease {
public:
    explicit Lease(PostgresRecordStorage& owner) : owner_(owner) {
        std::unique_lock lock(owner_.poolMutex_);
        // Waits without a time limit, so a thread must not take a second Lease while it holds one:
        // with a pool of 1 it would wait for itself.
        owner_.poolChanged_.wait(lock, [&] { return !owner_.idle_.empty(); });
        connection_ = std::move(owner_.idle_.back());
        owner_.idle_.pop_back();
        // Unlocked before the reconnect, because connecting can take long and other threads should
        // go on using the pool meanwhile.
        lock.unlock();
        // PQstatus tells what the client last saw and asks nothing of the server. A link that
        // dropped while idle therefore fails the call that uses it, and the next lease to get it
        // reconnects.
        if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK) {
            try {
                connection_ = owner_.Connect();
            } catch (...) {
                // The destructor does not run when a constructor throws, so the slot is given back
                // by hand. It goes back empty, which keeps the pool at its size and makes the next
                // lease try to connect again.
                connection_.reset();
                Return();
                throw;
            }
        }
    }
    ~Lease() { Return(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    /// Runs a prepared statement with text parameters (`binary[i]` marks a bytea one);
    /// `binaryResult` asks for the columns as raw bytes.
    Result Run(const Prepared& statement, const std::vector<std::string_view>& values,
               const std::vector<int>& binary = {}, bool binaryResult = false) {
        std::vector<std::string> owned(values.begin(), values.end()); // libpq wants NUL-terminated text
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (std::size_t i = 0; i < owned.size(); ++i) {
            pointers.push_back(owned[i].c_str());
            lengths.push_back(static_cast<int>(owned[i].size()));
            // Missing entries mean text, so callers list formats only when one is binary: {0, 1}
            // makes the second value a bytea. libpq uses the lengths for binary values alone.
            formats.push_back(i < binary.size() ? binary[i] : 0);
        }
        Result result(PQexecPrepared(connection_.get(), statement.name, statement.params, pointers.data(),
                                     lengths.data(), formats.data(), binaryResult ? 1 : 0));
        if (!result || !Succeeded(result.get())) {
            throw StorageError("records storage " + owner_.where_ + ": " + statement.name + ": " +
                               Message(connection_.get()));
        }
        return result;
    }

private:
    void Return() {
        {
            std::lock_guard lock(owner_.poolMutex_);
            owner_.idle_.push_back(std::move(connection_));
        }
        owner_.poolChanged_.notify_one();
    }

    PostgresRecordStorage& owner_;
    Connection connection_;
};

// Prepared statements live in one session, so a reconnect has to come through here to have them
// again. The null type list lets the server infer parameter types, helped by the casts in the SQL.
PostgresRecordStorage::Connection PostgresRecordStorage::Connect() const {
    Connection connection(PQconnectdb(url_.c_str()));
    if (!connection) throw StorageError("records storage " + where_ + ": out of memory");
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw StorageError("records storage " + where_ + ": cannot connect: " + Message(connection.get()));
    for (const auto& statement : kStatements) {
        Result prepared(PQprepare(connection.get(), statement.name, statement.sql, statement.params, nullptr));
        if (!prepared || !Succeeded(prepared.get())) {
            throw StorageError("records storage " + where_ + ": prepare " + statement.name + ": " +
                               Message(connection.get()));
        }
    }
    return connection;
}

PostgresRecordStorage::PostgresRecordStorage(const std::string& url, std::size_t connections)
    : url_(url), where_(RedactedDatabaseUrl(url)) {
    // A pool of 0 would leave the first Lease waiting forever.
    if (connections < 1 || connections > 256)
        throw StorageError("records storage " + where_ + ": connections must be 1..256");

    // The schema first, on a connection of its own (the statements need the tables).
    Connection setup(PQconnectdb(url_.c_str()));
    if (!setup || PQstatus(setup.get()) != CONNECTION_OK)
        throw StorageError("records storage " + where_ + ": cannot connect: " +
                           (setup ? Message(setup.get()) : std::string("out of memory")));
    PQsetNoticeProcessor(setup.get(), [](void*, const char*) {}, nullptr); // "already exists" chatter
    const auto exec = [&](const char* sql) {
        Result result(PQexec(setup.get(), sql));
        if (!result || !Succeeded(result.get())) {
            // Taken before the ROLLBACK, which would overwrite the message. Outside a transaction
            // the ROLLBACK only draws a warning, and the notice processor above drops it.
            const std::string problem = Message(setup.get());
            Result(PQexec(setup.get(), "ROLLBACK"));
            throw StorageError("records storage " + where_ + ": " + problem);
        }
        return result;
    };
    exec(kSchemaLockSql);
    try {
        const auto found = exec("SELECT to_regclass('records_schema') IS NOT NULL");
        if (Text(found.get(), 0, 0) == "t") {
            const auto version = exec("SELECT max(version) FROM records_schema");
            int stored = 0;
            const std::string text = Text(version.get(), 0, 0);
            // If the version table is empty, max gives NULL, the text is empty and stored stays 0.
            std::from_chars(text.data(), text.data() + text.size(), stored);
            if (stored != kSchemaVersion) {
                throw StorageError("records storage " + where_ + ": schema version " + text +
                                   (stored > kSchemaVersion ? " is newer than this server's " : " is not ") +
                                   std::to_string(kSchemaVersion) + "; left as it is");
            }
        } else {
            // The tables and the version row commit together, so a server that dies halfway leaves
            // no records_schema behind and the next start makes everything anew.
            exec("BEGIN");
            exec(kSchemaSql);
            exec("COMMIT");
        }
    } catch (...) {
        // Sent directly and not through exec, whose own exception would take the place of the one
        // being passed on.
        Result(PQexec(setup.get(), kSchemaUnlockSql));
        throw;
    }
    exec(kSchemaUnlockSql);
    setup.reset();

    for (std::size_t i = 0; i < connections; ++i) idle_.push_back(Connect());
}

PostgresRecordStorage::~PostgresRecordStorage() = default;

std::optional<RaceRecord> PostgresRecordStorage::RaceRecordOf(std::string_view race, std::string_view player) {
    Lease lease(*this);
    const auto result = lease.Run(kRecord, {race, player});
    if (PQntuples(result.get()) == 0) return std::nullopt;
    return RaceRow(result.get(), 0);
}

std::vector<RaceRecord> PostgresRecordStorage::RaceRecords(std::string_view race, std::size_t limit) {
    Lease lease(*this);
    const auto result = lease.Run(kBoard, {race, std::to_string(limit)});
    std::vector<RaceRecord> records;
    const int rows = PQntuples(result.get());
    records.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) records.push_back(RaceRow(result.get(), row));
    return records;
}

RecordStorage::KeepResult PostgresRecordStorage::KeepIfFaster(std::string_view race, const RaceRecord& record) {
    Lease lease(*this);
    KeepResult kept;
    // Against a stored time of 5000, a 4800 replaces the row and comes back flagged t, while 5000
    // or 5200 changes nothing and returns the stored row flagged f.
    const auto result = lease.Run(kKeep, {race, record.id, record.name, record.time, record.place});
    if (PQntuples(result.get()) > 0) {
        kept.stored = Text(result.get(), 0, 0) == "t";
        kept.kept = RaceRow(result.get(), 0, 1);
        return kept;
    }
    // A separate statement takes a fresh snapshot, which holds the row the first one could not
    // see. Only kept is filled from it; stored is not touched.
    const auto again = lease.Run(kRecord, {race, record.id});
    if (PQntuples(again.get()) > 0) kept.kept = RaceRow(again.get(), 0);
    return kept;
}

std::optional<UserRecord> PostgresRecordStorage::User(std::string_view player) {
    Lease lease(*this);
    const auto result = lease.Run(kUser, {player});
    if (PQntuples(result.get()) == 0) return std::nullopt;
    std::int32_t coins = 0;
    const std::string text = Text(result.get(), 0, 2);
    std::from_chars(text.data(), text.data() + text.size(), coins);
    return UserRecord{Text(result.get(), 0, 0), Text(result.get(), 0, 1), coins};
}

void PostgresRecordStorage::PutUser(const UserRecord& record) {
    Lease lease(*this);
    lease.Run(kPutUser, {record.id, record.name, std::to_string(record.coins)});
}

bool PostgresRecordStorage::AddPlayer(std::string_view player, const std::string& secretHash) {
    Lease lease(*this);
    const auto result = lease.Run(kAddPlayer, {player, secretHash}, {0, 1});
    // PQcmdTuples gives the affected rows as text: 1 for a new player, 0 when the player was
    // already there and the earlier secret stays.
    return std::string_view(PQcmdTuples(result.get())) == "1";
}

std::optional<std::string> PostgresRecordStorage::SecretHashOf(std::string_view player) {
    Lease lease(*this);
    // Asked for as raw bytes, to match the binary form AddPlayer sends; as text a bytea would
    // arrive in hex or escaped.
    const auto result = lease.Run(kSecret, {player}, {}, true);
    if (PQntuples(result.get()) == 0) return std::nullopt;
    return Text(result.get(), 0, 0);
}

} // namespace tv
