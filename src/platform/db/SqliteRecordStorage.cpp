/*
 * Keeps the records in one SQLite file, using one write connection served by a background thread
 * and a limited pool of read-only connections. Write queues a job and blocks its caller until
 * WriterLoop has committed or rolled back the batch holding it, so a write that returns normally
 * is committed. Reads borrow a connection through ReadLease and run on the calling thread. The
 * queue, the stop flag and job completion are guarded by queueMutex_, the pool by readMutex_. The
 * constructor inspects an existing file before changing it and starts the writer thread last.
 */
#include "platform/db/SqliteRecordStorage.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>

namespace tv {

namespace {

// Must equal the user_version set at the end of kSchemaSql; if only one of them changes, a file
// created here is refused at its next opening.
constexpr int kSchemaVersion = 1;
// Other writers that arrive within this window share one transaction and one sync.
constexpr auto kGroupWindow = std::chrono::milliseconds(2);

// The time column is an integer so that 9050 sorts before 10000, which text would reverse. The
// index holds race, time and player in the order RaceRecords asks for, so a limited list can be
// read from it without sorting the whole race.
constexpr const char* kSchemaSql =
    "CREATE TABLE race_records ("
    " race TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
    " time INTEGER NOT NULL, place TEXT NOT NULL,"
    " PRIMARY KEY (race, player)) WITHOUT ROWID;"
    "CREATE INDEX race_records_by_time ON race_records (race, time, player);"
    "CREATE TABLE users (player TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,"
    " coins INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE players (player TEXT PRIMARY KEY NOT NULL, secret_hash BLOB NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// The one statement that decides keep-if-faster: the row changes only when the new time is
// less, so concurrent writers of one player and race always leave the minimum.
constexpr const char* kKeepIfFasterSql =
    "INSERT INTO race_records (race, player, name, time, place) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (race, player) DO UPDATE SET name = excluded.name, time = excluded.time,"
    " place = excluded.place WHERE excluded.time < race_records.time";

// A plainly foreign file is refused before SQLite opens it: given a non-database with a -wal
// beside it, SQLite would delete that -wal on close. An empty file is a new database.
bool HasForeignHeader(const std::filesystem::path& file) {
    // The array is 16 bytes long with its terminating zero, and that zero is part of the header
    // SQLite writes, so it is compared too.
    static constexpr char kMagic[] = "SQLite format 3";
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    const auto got = static_cast<std::size_t>(in.gcount());
    // A file of 1 to 15 bytes is foreign because it cannot hold the header. A missing file
    // returned false above and is created later by the open call.
    return got > 0 && (got < sizeof header || std::memcmp(header, kMagic, sizeof header) != 0);
}

// Owns one prepared statement and turns SQLite error codes into StorageError. Bind calls return
// the statement so they can be chained, and their indexes start at 1 while result columns start at
// 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // On failure SQLite leaves the statement pointer null, so nothing leaks although the
        // destructor does not run after a throwing constructor.
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text need
        // not outlive it.
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail("bind");
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail("bind");
        return *this;
    }
    Statement& Bind(int index, long long value) {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail("bind");
        return *this;
    }
    /// True while there is a row.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        Fail("step");
        return false;
    }
    std::string Text(int column) const {
        // The text is fetched before its length so that the length is that of the UTF-8 form. It
        // is copied because the pointer is valid only until the next step or finalize; a NULL
        // column gives an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        const int bytes = sqlite3_column_bytes(statement_, column);
        return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
    }
    std::string Blob(int column) const {
        // SQLite returns a null pointer for a blob of length zero, which becomes an empty string
        // here.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int bytes = sqlite3_column_bytes(statement_, column);
        return data ? std::string(data, static_cast<std::size_t>(bytes)) : std::string();
    }
    long long Int(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw StorageError(std::string("records storage: ") + what + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before it is freed, since SQLite allocated it.
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StorageError("records storage: " + text);
    }
}

// Relies on the column order player, name, time, place, which both race queries share. The integer
// time turns back into digits without leading zeros.
RaceRecord ReadRaceRow(const Statement& row) {
    return RaceRecord{row.Text(0), row.Text(1), std::to_string(row.Int(2)), row.Text(3)};
}

constexpr const char* kSelectRecordSql =
    "SELECT player, name, time, place FROM race_records WHERE race = ?1 AND player = ?2";

} // namespace

// A read connection for one call: an idle one, a new one while fewer than kMaxReaders are
// open, else the next one handed back.
class SqliteRecordStorage::ReadLease {
public:
    explicit ReadLease(SqliteRecordStorage& owner) : owner_(owner) {
        std::unique_lock lock(owner_.readMutex_);
        owner_.readerReturned_.wait(lock, [&] {
            return !owner_.idleReaders_.empty() || owner_.openReaders_ < kMaxReaders;
        });
        if (!owner_.idleReaders_.empty()) {
            connection_ = std::move(owner_.idleReaders_.back());
            owner_.idleReaders_.pop_back();
            return;
        }
        // The slot is counted before the lock is released, so other threads cannot exceed
        // kMaxReaders while this one opens its file unlocked.
        ++owner_.openReaders_;
        lock.unlock();
        try {
            connection_ = owner_.OpenConnection(SQLITE_OPEN_READONLY);
        } catch (...) {
            // A failed opening gives its slot back and wakes one waiter, which may then try to
            // open a connection itself; otherwise the pool would shrink for good.
            lock.lock();
            --owner_.openReaders_;
            owner_.readerReturned_.notify_one();
            throw;
        }
    }
    ~ReadLease() {
        {
            std::lock_guard lock(owner_.readMutex_);
            owner_.idleReaders_.push_back(std::move(connection_));
        }
        owner_.readerReturned_.notify_one();
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    sqlite3* get() const { return connection_.get(); }

private:
    SqliteRecordStorage& owner_;
    Connection connection_;
};

// Shared by the waiting caller and the writer thread. The writer may set `error` without the lock
// because the caller reads it only after seeing `done` under queueMutex_.
struct SqliteRecordStorage::WriteJob {
    std::function<void(sqlite3*)> work;
    std::exception_ptr error;
    bool done = false;
};

void SqliteRecordStorage::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteRecordStorage::Connection SqliteRecordStorage::OpenConnection(int flags) const {
    const std::string name = file_.string();
    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so it must be used by one thread
    // at a time: a reader belongs to one lease, and the writer to the writer thread once that
    // runs.
    const int code = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite can hand back a handle even when opening fails, so it is owned before the code is
    // checked and gets closed on the throw.
    Connection connection(raw);
    if (code != SQLITE_OK) {
        throw StorageError(name + ": cannot open: " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    }
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(raw, 5000);
    return connection;
}

SqliteRecordStorage::SqliteRecordStorage(const std::filesystem::path& file) : file_(file) {
    const std::string name = file.string();
    if (HasForeignHeader(file)) throw StorageError(name + ": not a records database (left as it is)");

    writer_ = OpenConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);

    // Look before changing anything: a damaged or foreign file must stay as it was.
    long long version = 0;
    long long tables = 0;
    try {
        // A sound database gives the single row "ok"; other rows describe damage, and the first of
        // them ends the opening.
        Statement check(writer_.get(), "PRAGMA quick_check");
        while (check.Step()) {
            if (check.Text(0) != "ok") throw StorageError("quick_check: " + check.Text(0));
        }
        Statement userVersion(writer_.get(), "PRAGMA user_version");
        if (userVersion.Step()) version = userVersion.Int(0);
        Statement count(writer_.get(), "SELECT count(*) FROM sqlite_master");
        if (count.Step()) tables = count.Int(0);
    } catch (const StorageError& error) {
        throw StorageError(name + ": damaged, left as it is (" + error.what() + ")");
    }
    if (tables > 0 && version != kSchemaVersion) {
        throw StorageError(name + ": not a records database (user_version " + std::to_string(version) +
                           "), left as it is");
    }
    // WAL lets readers carry on while a write is in progress. With synchronous FULL each commit
    // waits for a sync, which is the cost that batching spreads over several jobs.
    Exec(writer_.get(), "PRAGMA journal_mode = WAL");
    Exec(writer_.get(), "PRAGMA synchronous = FULL");
    if (tables == 0) {
        // The tables and the version number are created in one transaction, so an interrupted
        // start leaves an empty database that the next start can fill.
        Exec(writer_.get(), "BEGIN IMMEDIATE");
        Exec(writer_.get(), kSchemaSql);
        Exec(writer_.get(), "COMMIT");
    }
    // One reader now, so that a file that cannot be read fails here rather than at a request.
    idleReaders_.push_back(OpenConnection(SQLITE_OPEN_READONLY));
    openReaders_ = 1;
    // Started last because the thread uses writer_, and because a later exception would destroy a
    // running std::thread and end the program.
    writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteRecordStorage::~SqliteRecordStorage() {
    {
        // The flag is set under the mutex so that the writer cannot miss it between testing its
        // condition and going to sleep. The join then waits until queued jobs are answered.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
}

// Runs `work` on the writer thread while the caller is blocked, which is why the callers' lambdas
// may capture locals by reference. An exception from the job or its batch is rethrown here.
void SqliteRecordStorage::Write(const std::function<void(sqlite3*)>& work) {
    auto job = std::make_shared<WriteJob>();
    job->work = work;
    std::unique_lock lock(queueMutex_);
    if (stopping_) throw StorageError(file_.string() + ": closing");
    queue_.push_back(job);
    // The writer and the waiting callers share one condition variable, so waking just one thread
    // could pick a caller and leave the writer asleep.
    queueChanged_.notify_all();
    queueChanged_.wait(lock, [&] { return job->done; });
    if (job->error) std::rethrow_exception(job->error);
}

void SqliteRecordStorage::WriterLoop() {
    std::unique_lock lock(queueMutex_);
    while (true) {
        queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, and every queued write was answered
        lock.unlock();
        // The lock is free during the pause so that other callers can add their jobs to this
        // batch.
        std::this_thread::sleep_for(kGroupWindow);
        lock.lock();
        std::deque<std::shared_ptr<WriteJob>> batch;
        batch.swap(queue_);
        lock.unlock();

        sqlite3* db = writer_.get();
        std::exception_ptr batchError;
        try {
            Exec(db, "BEGIN IMMEDIATE");
            for (auto& job : batch) {
                // A savepoint for each job lets a failing one be undone alone while the rest of
                // the batch still commits.
                Exec(db, "SAVEPOINT job");
                try {
                    job->work(db);
                    Exec(db, "RELEASE job");
                } catch (...) {
                    job->error = std::current_exception();
                    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be
                    // released as well.
                    Exec(db, "ROLLBACK TO job");
                    Exec(db, "RELEASE job");
                }
            }
            Exec(db, "COMMIT");
        } catch (...) {
            batchError = std::current_exception();
            // The result is ignored because no transaction may be open, for instance when BEGIN
            // itself failed. Exec would throw here and the exception would leave the thread.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }

        lock.lock();
        for (auto& job : batch) {
            // Jobs that had succeeded fail too, since their changes went with the rolled-back
            // transaction.
            if (batchError) job->error = batchError;
            job->done = true;
        }
        queueChanged_.notify_all();
    }
}

std::optional<RaceRecord> SqliteRecordStorage::RaceRecordOf(std::string_view race, std::string_view player) {
    // Declared before the statement, so the statement is finalized first and the connection goes
    // back to the pool idle.
    ReadLease reader(*this);
    Statement select(reader.get(), kSelectRecordSql);
    select.Bind(1, race).Bind(2, player);
    if (!select.Step()) return std::nullopt;
    return ReadRaceRow(select);
}

std::vector<RaceRecord> SqliteRecordStorage::RaceRecords(std::string_view race, std::size_t limit) {
    ReadLease reader(*this);
    Statement select(reader.get(),
                     "SELECT player, name, time, place FROM race_records WHERE race = ?1"
                     " ORDER BY time, player LIMIT ?2");
    select.Bind(1, race).Bind(2, static_cast<long long>(limit));
    std::vector<RaceRecord> records;
    while (select.Step()) records.push_back(ReadRaceRow(select));
    return records;
}

RecordStorage::KeepResult SqliteRecordStorage::KeepIfFaster(std::string_view race, const RaceRecord& record) {
    KeepResult result;
    long long time = 0;
    // Needs digits only, which the caller's earlier check ensures: "9050" builds up as 9, 90, 905,
    // 9050.
    for (const char c : record.time) time = time * 10 + (c - '0');
    Write([&](sqlite3* db) {
        Statement upsert(db, kKeepIfFasterSql);
        upsert.Bind(1, race).Bind(2, record.id).Bind(3, record.name).Bind(4, time).Bind(5, record.place);
        upsert.Step();
        // The count is 0 when the conflict clause left the row alone: against a stored 61050, a
        // new 61050 gives 0 and 60050 gives 1. The select below runs in the same transaction, so
        // no other writer can slip in between.
        result.stored = sqlite3_changes(db) > 0;
        Statement select(db, kSelectRecordSql);
        select.Bind(1, race).Bind(2, record.id);
        if (select.Step()) result.kept = ReadRaceRow(select);
    });
    return result;
}

std::optional<UserRecord> SqliteRecordStorage::User(std::string_view player) {
    ReadLease reader(*this);
    Statement select(reader.get(), "SELECT player, name, coins FROM users WHERE player = ?1");
    select.Bind(1, player);
    if (!select.Step()) return std::nullopt;
    return UserRecord{select.Text(0), select.Text(1), static_cast<std::int32_t>(select.Int(2))};
}

void SqliteRecordStorage::PutUser(const UserRecord& record) {
    Write([&](sqlite3* db) {
        Statement upsert(db, "INSERT INTO users (player, name, coins) VALUES (?1, ?2, ?3)"
                             " ON CONFLICT (player) DO UPDATE SET name = excluded.name, coins = excluded.coins");
        upsert.Bind(1, record.id).Bind(2, record.name).Bind(3, static_cast<long long>(record.coins));
        upsert.Step();
    });
}

bool SqliteRecordStorage::AddPlayer(std::string_view player, const std::string& secretHash) {
    bool added = false;
    Write([&](sqlite3* db) {
        // The first registration stands: for a taken id the stored hash stays, no row changes and
        // the result is false.
        Statement insert(db, "INSERT INTO players (player, secret_hash) VALUES (?1, ?2)"
                             " ON CONFLICT (player) DO NOTHING");
        insert.Bind(1, player).BindBlob(2, secretHash);
        insert.Step();
        added = sqlite3_changes(db) > 0;
    });
    return added;
}

std::optional<std::string> SqliteRecordStorage::SecretHashOf(std::string_view player) {
    ReadLease reader(*this);
    Statement select(reader.get(), "SELECT secret_hash FROM players WHERE player = ?1");
    select.Bind(1, player);
    if (!select.Step()) return std::nullopt;
    return select.Blob(0);
}

} // namespace tv
