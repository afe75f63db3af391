/*
 * Keeps undelivered writes as rows of one SQLite table, each with its count of failed retries and
 * the time it is next due. The caller asks EarliestDue how long to sleep, takes rows with NextDue,
 * then calls Remove or Postpone for each. NextDue does not mark the row it returns, so without one
 * of those calls it would return the same row again.
 */
#include "platform/db/Outbox.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>

namespace tv {

namespace {

// Due times are whole milliseconds since the system clock's epoch, so they keep their meaning
// after a restart. Rounding drops the fraction, so a caller that wakes at EarliestDue finds the
// entry due.
long long Millis(Outbox::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

Outbox::Clock::time_point FromMillis(long long millis) {
    return Outbox::Clock::time_point(std::chrono::milliseconds(millis));
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

struct Statement {
    Statement(sqlite3* db, const char* sql) {
        // Without a database, or when the SQL does not compile, the statement stays null. Stepping
        // it then yields neither a row nor SQLITE_DONE, and finalizing null does nothing.
        if (db) sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The length comes from SQLite, so a zero byte does not cut the text short; SQL NULL
        // becomes an empty string.
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
    }
    sqlite3_stmt* statement = nullptr;
};

} // namespace

void Outbox::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Outbox::Outbox(const std::filesystem::path& file) {
    if (Open(file)) return;
    std::error_code error;
    const auto aside = std::filesystem::path(file.string() + ".corrupt");
    Log::error("records outbox " + file.string() + ": unreadable; set aside as " + aside.filename().string());
    std::filesystem::rename(file, aside, error);
    // A leftover write-ahead log must not be paired with the new database of the same name.
    std::filesystem::remove(file.string() + "-wal", error);
    std::filesystem::remove(file.string() + "-shm", error);
    if (Open(file)) return;
    Log::error("records outbox " + file.string() + ": cannot be created; undelivered writes last this run only");
    Open(":memory:");
}

Outbox::~Outbox() = default;

bool Outbox::Open(const std::filesystem::path& file) {
    db_.reset();
    std::error_code error;
    if (file != ":memory:" && file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually returns a handle even when opening fails, so db_ takes it before the check to
    // have it closed later.
    db_.reset(raw);
    if (code != SQLITE_OK) return false;
    sqlite3_busy_timeout(raw, 2000);
    const bool good = Exec(raw, "PRAGMA quick_check") && Exec(raw, "PRAGMA journal_mode = WAL") &&
                      Exec(raw, "PRAGMA synchronous = FULL") &&
                      Exec(raw, "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " path TEXT NOT NULL, body TEXT NOT NULL, attempts INTEGER NOT NULL,"
                                " due INTEGER NOT NULL)");
    // Closes the file before the constructor renames it.
    if (!good) db_.reset();
    return good;
}

void Outbox::Add(const std::string& path, const std::string& body, Clock::time_point now) {
    Statement insert(db_.get(), "INSERT INTO outbox (path, body, attempts, due) VALUES (?1, ?2, 0, ?3)");
    sqlite3_bind_text(insert.statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.statement, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    // Attempts start at 0 although one delivery has failed; Postpone allows for that.
    sqlite3_bind_int64(insert.statement, 3, Millis(now + kFirstDelay));
    if (sqlite3_step(insert.statement) != SQLITE_DONE)
        Log::error("records outbox: cannot keep a write for " + path + ": " + sqlite3_errmsg(db_.get()));
}

std::optional<Outbox::Entry> Outbox::NextDue(Clock::time_point now) {
    // Among the due rows the lowest id wins, not the earliest due time, so writes that are due
    // together go out in the order they were added.
    Statement select(db_.get(), "SELECT id, path, body, attempts, due FROM outbox WHERE due <= ?1 ORDER BY id LIMIT 1");
    sqlite3_bind_int64(select.statement, 1, Millis(now));
    if (sqlite3_step(select.statement) != SQLITE_ROW) return std::nullopt;
    return Entry{sqlite3_column_int64(select.statement, 0), select.Text(1), select.Text(2),
                 sqlite3_column_int(select.statement, 3), FromMillis(sqlite3_column_int64(select.statement, 4))};
}

std::optional<Outbox::Clock::time_point> Outbox::EarliestDue() {
    Statement select(db_.get(), "SELECT min(due) FROM outbox");
    // min() gives one row even for an empty table, holding NULL. Read as a number that would be 0,
    // a time long past, and the worker would never sleep.
    if (sqlite3_step(select.statement) != SQLITE_ROW || sqlite3_column_type(select.statement, 0) == SQLITE_NULL)
        return std::nullopt;
    return FromMillis(sqlite3_column_int64(select.statement, 0));
}

void Outbox::Remove(long long id) {
    Statement remove(db_.get(), "DELETE FROM outbox WHERE id = ?1");
    sqlite3_bind_int64(remove.statement, 1, id);
    sqlite3_step(remove.statement);
}

void Outbox::Postpone(const Entry& entry, Clock::time_point now) {
    Statement update(db_.get(), "UPDATE outbox SET attempts = ?2, due = ?3 WHERE id = ?1");
    sqlite3_bind_int64(update.statement, 1, entry.id);
    sqlite3_bind_int(update.statement, 2, entry.attempts + 1);
    // The count leaves out the failure at Add, and this one is new, hence + 2: an entry with 0
    // attempts has now failed twice and waits 2 s.
    sqlite3_bind_int64(update.statement, 3, Millis(now + DelayAfter(entry.attempts + 2)));
    sqlite3_step(update.statement);
}

std::size_t Outbox::Size() {
    Statement count(db_.get(), "SELECT count(*) FROM outbox");
    if (sqlite3_step(count.statement) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(count.statement, 0));
}

std::chrono::seconds Outbox::DelayAfter(int failures) {
    // 1 s after the first failure, then doubling: 2, 4, 8, 16, 32, 60, 60, ...
    const int shift = std::clamp(failures - 1, 0, 6);
    // The clamp keeps the shift within 0 to 6: six failures give 32 s, and seven or more give 64
    // s, cut to 60.
    return std::min(kLongestDelay, kFirstDelay * (1 << shift));
}

} // namespace tv
