#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// The engine's debug log: plain text lines, normal or error. Every line goes to stderr
/// and, while a LogCapture is alive, into that capture so tests can assert on it.
/// Thread-safe.
class Log {
public:
    enum class Level { Info, Error };

    struct Line {
        Level level;
        std::string text;
    };

    static void info(std::string_view text);
    static void error(std::string_view text);
    static void write(Level level, std::string_view text);

    /// Silences stderr (captures still receive lines). Used by headless runs with --quiet.
    static void setEchoToStderr(bool echo);

private:
    friend class LogCapture;
    static std::mutex& mutex();
};

/// Collects every log line written while it is alive. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Log::Line> lines() const;
    /// True if any line contains `fragment`.
    bool contains(std::string_view fragment) const;
    /// Number of lines that contain `fragment`.
    int count(std::string_view fragment) const;
    void clear();

private:
    friend class Log;
    void add(Log::Level level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<Log::Line> lines_;
};

} // namespace tv
