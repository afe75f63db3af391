/*
 * Loads typed preference rows from an SQLite file and then keeps two prepared statements for
 * changing single entries. Open works in a fixed order: it screens the file, opens it, inspects
 * the schema and streams the rows to the caller's sink through LoadRows; only then does it switch
 * to WAL, create the table, stamp the version and prepare the writes. Failures while reading
 * mostly go through Fail, which classifies the SQLite code, while later ones usually report
 * read-only because the rows have already been delivered. Any outcome other than Ok leaves the
 * object closed, so Write, Remove and Checkpoint return false until an Open succeeds.
 */
#include "platform/prefs/PrefsDatabase.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

namespace tv {

namespace {

// Compared with the file's user_version: a higher number there makes the store read-only, a lower
// one, such as the 0 of a new file, is overwritten with this value.
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";
// LoadRows reads these as columns 0, 1 and 2, so the order matters. Preparing this also tests the
// layout, since it fails when a column is missing.
constexpr const char* kSelectSql = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kRemoveSql = "DELETE FROM prefs WHERE key = ?1";

// Damage to the file itself, as opposed to trouble reaching it (permissions, locks, disk).
bool IsDamage(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

const char* ColumnTypeName(int type) {
    switch (type) {
    case SQLITE_INTEGER: return "integer";
    case SQLITE_FLOAT: return "real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "blob";
    default: return "null";
    }
}

// Given a non-database with a -wal beside it, SQLite deletes that -wal when the connection
// closes. So a file that plainly is not SQLite is caught here, before SQLite opens it.
// An empty file is a new database, not a damaged one.
bool HasForeignHeader(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3"; // plus its terminating NUL: 16 bytes
    std::ifstream in(file, std::ios::binary);
    // A file that is missing or cannot be opened is not judged here; sqlite3_open_v2 creates it or
    // reports the reason.
    if (!in) return false;
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    const auto got = static_cast<std::size_t>(in.gcount());
    // A file of 1 to 15 bytes is too short for the magic and counts as foreign, while 0 bytes
    // passes as a new database.
    return got > 0 && (got < sizeof header || std::memcmp(header, kMagic, sizeof header) != 0);
}

// The text is fetched before its length because the fetch may convert the value, and the byte
// count must be that of the converted text. Copying by length keeps embedded NULs. A NULL column
// gives an empty string, which Open relies on to notice that nothing is named prefs.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

} // namespace

// Open can close the connection while one of its local statements is still alive. The v2 call then
// keeps the connection until that statement is finalized, where plain sqlite3_close would refuse
// with SQLITE_BUSY.
void PrefsDatabase::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefsDatabase::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsDatabase::PrefsDatabase() = default;
PrefsDatabase::~PrefsDatabase() { Close(); }
PrefsDatabase::PrefsDatabase(PrefsDatabase&&) noexcept = default;

// Closing first finalizes this object's own statements before its connection is replaced. The self
// check keeps a self-move from closing the store.
PrefsDatabase& PrefsDatabase::operator=(PrefsDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::move(other.db_);
        upsert_ = std::move(other.upsert_);
        remove_ = std::move(other.remove_);
        file_ = std::move(other.file_);
    }
    return *this;
}

// Statements go before the connection they belong to. Repeated calls do nothing more, and file_ is
// kept, so File() still names the last file.
void PrefsDatabase::Close() {
    upsert_.reset();
    remove_.reset();
    db_.reset();
}

std::string PrefsDatabase::LastError() const {
    return db_ ? std::string(sqlite3_errmsg(db_.get())) : std::string("database is not open");
}

PrefsDatabase::OpenResult PrefsDatabase::Fail(int code, std::string_view what) {
    OpenResult result;
    result.status = IsDamage(code) ? Status::Corrupt : Status::Unavailable;
    // The message is copied before Close because its text belongs to the connection. Without a
    // handle, only the code is left to describe the failure.
    result.message = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
    Close();
    return result;
}

// On failure raw stays null, so the returned Statement is empty and code holds the reason; callers
// check code before stepping.
PrefsDatabase::Statement PrefsDatabase::Prepare(const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file, const RowSink& sink) {
    Close();
    file_ = file;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A missing file and a failed status query both give false here, which also rules out the
    // read-only retry below.
    const bool exists = !ec && std::filesystem::exists(status);
    // A FIFO or a device would block or read without end; only a plain file is a store.
    if (exists && !std::filesystem::is_regular_file(status)) return {Status::Unavailable, "not a regular file"};
    if (HasForeignHeader(file)) return {Status::Corrupt, "not an SQLite database"};

    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw); // sqlite3 hands back a handle even on failure; it must still be closed
    std::string readOnly;  // why the file can only be read ("" while it can be written)
    // A file that cannot be opened for writing may still be readable, so the second attempt drops
    // the write and create flags. A new file gets no retry, since read-only mode cannot create
    // one.
    if (code != SQLITE_OK && exists) {
        Close();
        raw = nullptr;
        code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        db_.reset(raw);
        readOnly = "it cannot be opened for writing";
    }
    if (code != SQLITE_OK) return Fail(code, "cannot open");
    sqlite3_extended_result_codes(db_.get(), 1);
    // A lock held by another connection is retried for up to 2000 ms before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_.get(), 2000);
    // SQLite may fall back to read-only access on a write-protected file and still return
    // SQLITE_OK, so success alone does not prove that writing works.
    if (readOnly.empty() && sqlite3_db_readonly(db_.get(), "main") == 1) readOnly = "the file is read-only";

    // Look before writing anything: a damaged file or another program's database must be set
    // aside as it was found, not switched to WAL or stamped with our version first.
    std::string prefsType;
    std::int64_t tables = 0;
    {
        // Opening does not yet read the content, so damage often first shows up here. Both
        // subqueries are scalar, so even an empty database yields exactly one row, with NULL and
        // 0.
        Statement what = Prepare("SELECT (SELECT type FROM sqlite_schema WHERE name = 'prefs'),"
                                 " (SELECT count(*) FROM sqlite_schema WHERE type = 'table')", code);
        if (code != SQLITE_OK) return Fail(code, "cannot read the file");
        code = sqlite3_step(what.get());
        if (code != SQLITE_ROW) return Fail(code, "cannot read the file");
        prefsType = ColumnText(what.get(), 0);
        tables = sqlite3_column_int64(what.get(), 1);
    }
    // A new database has no prefs and 0 tables and passes; one with 3 tables but no prefs is
    // refused.
    if (prefsType.empty() && tables > 0) {
        Close();
        return {Status::Corrupt, "another program's database (it has tables but no prefs table)"};
    }
    int version = 0;
    {
        Statement pragma = Prepare("PRAGMA user_version", code);
        if (code != SQLITE_OK) return Fail(code, "cannot read the file");
        code = sqlite3_step(pragma.get());
        if (code != SQLITE_ROW) return Fail(code, "cannot read the schema version");
        version = sqlite3_column_int(pragma.get(), 0);
    }
    // A newer file is still read below; only writing is withheld. The first reason found is kept,
    // so a write-protected file with schema 2 is reported as write-protected.
    if (version > kSchemaVersion && readOnly.empty())
        readOnly = "it was written by a newer version of the game (schema " + std::to_string(version) + ", ours " +
                   std::to_string(kSchemaVersion) + ")";
    if (!prefsType.empty() && prefsType != "table" && readOnly.empty()) readOnly = "'prefs' is a " + prefsType + ", not a table";

    if (!prefsType.empty()) {
        Statement select = Prepare(kSelectSql, code);
        if (code != SQLITE_OK) {
            // The table exists but not in our layout.
            OpenResult result{Status::Corrupt, std::string("unreadable schema: ") + sqlite3_errmsg(db_.get())};
            Close();
            return result;
        }
        LoadRows(select.get(), sink, code);
        // Any code but SQLITE_DONE means the loop stopped early, so the sink may already have
        // received some rows even though Open fails.
        if (code != SQLITE_DONE) return Fail(code, "cannot read the entries");
    }
    if (!readOnly.empty()) {
        Close();
        return {Status::ReadOnly, readOnly};
    }

    // From here on the file is ours to write; a refusal now (another program holding it, the
    // folder turned read-only) still leaves the rows read above.
    auto cannotWrite = [&](int failed, std::string_view what) -> OpenResult {
        if (IsDamage(failed)) return Fail(failed, what);
        OpenResult result{Status::ReadOnly, std::string(what) + ": " + sqlite3_errmsg(db_.get())};
        Close();
        return result;
    };
    {
        Statement journal = Prepare("PRAGMA journal_mode=WAL", code);
        if (code != SQLITE_OK) return cannotWrite(code, "cannot switch to WAL");
        code = sqlite3_step(journal.get());
        if (code != SQLITE_ROW) return cannotWrite(code, "cannot switch to WAL");
        const std::string mode = ColumnText(journal.get(), 0);
        if (mode != "wal") {
            OpenResult result{Status::ReadOnly, "cannot switch to WAL (journal mode stays '" + mode + "')"};
            Close();
            return result;
        }
    }
    code = sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return cannotWrite(code, "cannot set synchronous mode");
    code = sqlite3_exec(db_.get(), kCreateSql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return cannotWrite(code, "cannot create the table");
    // Newer versions have returned above, so only a lower number gets stamped; a matching one
    // spares a write on each open.
    if (version != kSchemaVersion) {
        const std::string stamp = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        code = sqlite3_exec(db_.get(), stamp.c_str(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return cannotWrite(code, "cannot write the schema version");
    }

    upsert_ = Prepare(kUpsertSql, code);
    if (code != SQLITE_OK) return cannotWrite(code, "cannot prepare writes");
    // If this fails, the Close in cannotWrite drops upsert_ too, so the object never stays open
    // with only one of the two statements.
    remove_ = Prepare(kRemoveSql, code);
    if (code != SQLITE_OK) return cannotWrite(code, "cannot prepare removals");
    return {Status::Ok, {}};
}

// Steps until something other than a row comes back and leaves that result in code, which lets the
// caller tell the end of the table from a read error.
void PrefsDatabase::LoadRows(sqlite3_stmt* select, const RowSink& sink, int& code) {
    const std::string place = file_.string();
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnText(select, 0);
        const std::int64_t kind = sqlite3_column_int64(select, 1);
        // The type is read before the value is fetched, because it is no longer defined once
        // SQLite has converted the column.
        const int type = sqlite3_column_type(select, 2);
        // Captures key by reference, so it must not run after key has been moved into the sink;
        // each branch below does one or the other.
        auto reject = [&](std::string_view why) {
            Log::error(place + ": preference '" + key + "' " + std::string(why) + "; entry ignored");
        };
        if (kind == static_cast<int>(PrefKind::Int)) {
            // Read as 64 bits so that an oversized number is seen instead of truncated:
            // 2147483648, one past the largest int32, is rejected.
            const std::int64_t v = sqlite3_column_int64(select, 2);
            if (type != SQLITE_INTEGER) {
                reject(std::string("has kind int but a ") + ColumnTypeName(type) + " value");
            } else if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                reject("holds " + std::to_string(v) + ", outside the 32-bit range");
            } else {
                sink(std::move(key), PrefValue(std::in_place_index<0>, static_cast<std::int32_t>(v)));
            }
        } else if (kind == static_cast<int>(PrefKind::Float)) {
            // An INTEGER is accepted as well, so a stored 3 with kind float loads as 3.0f.
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                sink(std::move(key), PrefValue(static_cast<float>(sqlite3_column_double(select, 2))));
            } else if (type == SQLITE_NULL) {
                sink(std::move(key), PrefValue(std::numeric_limits<float>::quiet_NaN()));
            } else {
                reject(std::string("has kind float but a ") + ColumnTypeName(type) + " value");
            }
        } else if (kind == static_cast<int>(PrefKind::String)) {
            if (type == SQLITE_TEXT) {
                sink(std::move(key), PrefValue(ColumnText(select, 2)));
            } else {
                reject(std::string("has kind string but a ") + ColumnTypeName(type) + " value");
            }
        } else {
            reject("has unknown kind " + std::to_string(kind));
        }
    }
}

bool PrefsDatabase::Write(std::string_view key, const PrefValue& value) {
    if (!upsert_) return false;
    sqlite3_stmt* s = upsert_.get();
    // Bound as static: the text outlives the step, and every step rebinds all parameters.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // LoadRows compares this number with PrefKind, so the variant's alternatives and that enum
    // must keep the same order.
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) sqlite3_bind_null(s, 3);
        else sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int code = sqlite3_step(s);
    // Without the reset, the next call's binds would be refused with SQLITE_MISUSE. The step's
    // result is saved first because it decides the return value.
    sqlite3_reset(s);
    return code == SQLITE_DONE;
}

bool PrefsDatabase::Remove(std::string_view key) {
    if (!remove_) return false;
    sqlite3_stmt* s = remove_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // A DELETE that matches no row also ends in SQLITE_DONE, which is why a missing key counts as
    // success.
    const int code = sqlite3_step(s);
    sqlite3_reset(s);
    return code == SQLITE_DONE;
}

bool PrefsDatabase::Checkpoint() {
    if (!db_) return false;
    // FULL mode waits for writers and older readers within the busy timeout; if they hold on
    // longer, the result is SQLITE_BUSY and this returns false.
    return sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK;
}

} // namespace tv
