#pragma once

#include "platform/db/RecordStorage.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace tv {

/// The records tree in one SQLite file: a row per race and player (index on race, time,
/// player), a row per user and per registered player. WAL with synchronous=FULL, so a write
/// that returned survives a crash of the process or the machine. Writes from all threads
/// queue for one writer thread, which commits whatever arrived within a few milliseconds
/// in one transaction. Reads run in parallel on read-only connections, opened as threads
/// need them (at most kMaxReaders).
///
///     race_records(race TEXT, player TEXT, name TEXT, time INTEGER, place TEXT,
///                  PRIMARY KEY (race, player))
///     users(player TEXT PRIMARY KEY, name TEXT, coins INTEGER)
///     players(player TEXT PRIMARY KEY, secret_hash BLOB)
class SqliteRecordStorage final : public RecordStorage {
public:
    static constexpr std::size_t kMaxReaders = 16; ///< read connections at most, opened on demand

    /// Opens or creates `file`. A file that is not a records database, or is damaged, is
    /// left untouched and the open fails with a StorageError naming the file.
    explicit SqliteRecordStorage(const std::filesystem::path& file);
    ~SqliteRecordStorage() override;
    SqliteRecordStorage(const SqliteRecordStorage&) = delete;
    SqliteRecordStorage& operator=(const SqliteRecordStorage&) = delete;

    std::optional<RaceRecord> RaceRecordOf(std::string_view race, std::string_view player) override;
    std::vector<RaceRecord> RaceRecords(std::string_view race, std::size_t limit) override;
    KeepResult KeepIfFaster(std::string_view race, const RaceRecord& record) override;
    std::optional<UserRecord> User(std::string_view player) override;
    void PutUser(const UserRecord& record) override;
    bool AddPlayer(std::string_view player, const std::string& secretHash) override;
    std::optional<std::string> SecretHashOf(std::string_view player) override;

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Connection = std::unique_ptr<sqlite3, DbCloser>;
    struct WriteJob;
    class ReadLease;

    // Runs `work` inside the writer thread's next transaction and waits for its commit.
    void Write(const std::function<void(sqlite3*)>& work);
    void WriterLoop();

    Connection OpenConnection(int flags) const;

    std::filesystem::path file_;
    Connection writer_;
    std::mutex readMutex_;
    std::condition_variable readerReturned_;
    std::vector<Connection> idleReaders_;
    std::size_t openReaders_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::shared_ptr<WriteJob>> queue_;
    bool stopping_ = false;
    std::thread writerThread_;
};

} // namespace tv
