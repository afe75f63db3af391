#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// The engine's debug log: plain text lines by level. Lines at or above the echo level go
/// to stderr (warnings and errors with a "warning: " / "error: " prefix); every line, at
/// any level, goes into each live LogCapture so tests can assert on it. Thread-safe.
///
/// Levels: debug for the developer's trail (spawns, finger traces, scene loads), info for
/// the lines a player needs (a screenshot saved, a gamepad connected), warning for
/// something that did not go as asked but the game goes on, error for failures.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    struct Line {
        Level level;
        std::string text;
    };

    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(Level level, std::string_view text);

    /// Silences stderr (captures still receive lines). Used by runs with --quiet.
    static void setEchoToStderr(bool echo);
    /// The lowest level echoed to stderr; Info until changed (--verbose, --log-level).
    static void setEchoLevel(Level lowest);
    static Level echoLevel();
    /// "debug", "info", "warning", "error" and back; nullopt for any other name.
    static std::optional<Level> LevelFromName(std::string_view name);
    static std::string_view LevelName(Level level);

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
