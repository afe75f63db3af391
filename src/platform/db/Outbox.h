#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace tv {

/// Writes that could not be delivered (no connection, a 5xx, a 429), kept in a SQLite file so
/// they survive a restart of the game, and retried 1 s after the failure, then after 2, 4, ...
/// up to 60 s between tries. Used from one thread at a time.
class Outbox {
public:
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::seconds kFirstDelay{1};
    static constexpr std::chrono::seconds kLongestDelay{60};

    struct Entry {
        long long id = 0;
        std::string path; ///< the node's URL path, "/RaceTimers%201/1/P.json"
        std::string body; ///< the raw JSON to set
        int attempts = 0; ///< failed retries so far (the first failure, at Add, not counted)
        Clock::time_point due;
    };

    /// Opens or creates `file`. A damaged file is set aside as "<file>.corrupt" (logged) and
    /// a new one started; if even that fails, writes are kept in memory for this run only.
    explicit Outbox(const std::filesystem::path& file);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    /// Keeps a write that just failed; it is due kFirstDelay after `now`.
    void Add(const std::string& path, const std::string& body, Clock::time_point now);
    /// The oldest entry due at `now`, if any.
    std::optional<Entry> NextDue(Clock::time_point now);
    /// When the next entry falls due, if there is one.
    std::optional<Clock::time_point> EarliestDue();
    /// Delivered, or refused for good: gone.
    void Remove(long long id);
    /// Failed again: due after twice the last wait, at most kLongestDelay.
    void Postpone(const Entry& entry, Clock::time_point now);
    std::size_t Size();

    /// The wait after the given number of failed deliveries (1 -> 1 s, 2 -> 2 s, ... 60 s at most).
    static std::chrono::seconds DelayAfter(int failures);

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    bool Open(const std::filesystem::path& file);
    std::unique_ptr<sqlite3, DbCloser> db_;
};

} // namespace tv
