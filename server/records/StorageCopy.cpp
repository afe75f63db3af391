/*
 * Copies a SQLite records file into another storage, row by row, through that storage's own
 * methods, and counts the rows. The source is opened read-only and read in one transaction. `to`
 * is given no transaction spanning the copy: if a call throws midway, this code does not take back
 * the rows already written.
 */
#include "server/records/StorageCopy.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace tv {

namespace {

struct DbCloser {
    // The v2 close waits for statements still open, so the order in which the handles are released
    // does not matter.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Takes the bytes with their length, so a hash containing zero bytes stays whole. SQLite gives a
// null pointer for NULL and for an empty value; both become "".
std::string Column(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return data ? std::string(data, static_cast<std::size_t>(bytes)) : std::string();
}

} // namespace

CopyCounts CopySqliteRecords(const std::filesystem::path& from, RecordStorage& to) {
    const std::string name = from.string();
    if (!std::filesystem::is_regular_file(from)) throw StorageError(name + ": no such file");
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, because SQLite usually hands out a handle even when
    // opening fails, and it must be closed.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    const auto fail = [&](const std::string& what) {
        throw StorageError(name + ": " + what + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    };
    if (opened != SQLITE_OK) fail("cannot open");
    sqlite3_busy_timeout(raw, 5000);
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) != SQLITE_OK) fail("not a records database");
        return Statement(statement);
    };
    // One read transaction: a server writing meanwhile is seen as of its start.
    if (sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail("begin");
    {
        const auto version = prepare("PRAGMA user_version");
        if (sqlite3_step(version.get()) != SQLITE_ROW || sqlite3_column_int(version.get(), 0) != 1)
            throw StorageError(name + ": not a records database (user_version is not 1)");
    }
    // True for a row, false at the end. Other codes throw, so a read error cannot pass for the end
    // of a table.
    const auto step = [&](sqlite3_stmt* statement) {
        const int code = sqlite3_step(statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE) fail("read");
        return code == SQLITE_ROW;
    };

    CopyCounts counts;
    // Players first: a record without its player would be a record nobody can sign in to.
    const auto players = prepare("SELECT player, secret_hash FROM players ORDER BY player");
    while (step(players.get())) {
        const std::string player = Column(players.get(), 0);
        const std::string hash = Column(players.get(), 1);
        ++counts.players;
        // A player already there with the same hash is not counted as kept, so copying an
        // unchanged file twice adds nothing to playersKept.
        if (!to.AddPlayer(player, hash) && to.SecretHashOf(player) != hash) ++counts.playersKept;
    }
    const auto races = prepare("SELECT race, player, name, time, place FROM race_records ORDER BY race, player");
    while (step(races.get())) {
        RaceRecord record{Column(races.get(), 1), Column(races.get(), 2),
                          std::to_string(sqlite3_column_int64(races.get(), 3)), Column(races.get(), 4)};
        // A faster time already in the target stands; the row is counted either way.
        to.KeepIfFaster(Column(races.get(), 0), record);
        ++counts.raceRecords;
    }
    const auto users = prepare("SELECT player, name, coins FROM users ORDER BY player");
    while (step(users.get())) {
        to.PutUser({Column(users.get(), 0), Column(users.get(), 1),
                    static_cast<std::int32_t>(sqlite3_column_int64(users.get(), 2))});
        ++counts.users;
    }
    // Nothing was written, so the result does not matter; after a throw, closing the connection
    // ends the transaction.
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return counts;
}

} // namespace tv
