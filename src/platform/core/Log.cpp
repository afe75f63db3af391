/*
 * Sends every log line through one write function, which echoes it to stderr if its level is high
 * enough and then hands it to each registered capture. One global mutex guards the capture list
 * and keeps lines whole and in the same order everywhere. Each capture has a second mutex for its
 * own lines, so reading them does not hold up the global one. Where both are held, the global one
 * is taken first.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace tv {

namespace {
// A function-local static is built on first use, so captures and logging also work during static
// initialisation. Hold Log::mutex() while using the list.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
std::atomic<bool> g_echo{true};
std::atomic<Log::Level> g_echoLevel{Log::Level::Info};

const char* Prefix(Log::Level level) {
    switch (level) {
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
    default: return "";
    }
}
} // namespace

std::mutex& Log::mutex() {
    static std::mutex m;
    return m;
}

void Log::debug(std::string_view text) { write(Level::Debug, text); }
void Log::info(std::string_view text) { write(Level::Info, text); }
void Log::warning(std::string_view text) { write(Level::Warning, text); }
void Log::error(std::string_view text) { write(Level::Error, text); }
void Log::setEchoToStderr(bool echo) { g_echo = echo; }
void Log::setEchoLevel(Level lowest) { g_echoLevel = lowest; }
Log::Level Log::echoLevel() { return g_echoLevel; }

std::optional<Log::Level> Log::LevelFromName(std::string_view name) {
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error})
        if (name == LevelName(l)) return l;
    return std::nullopt;
}

std::string_view Log::LevelName(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "info";
}

void Log::write(Level level, std::string_view text) {
    std::lock_guard lock(mutex());
    // Levels compare by their declaration order, so the enum must stay sorted from least to most
    // severe.
    if (g_echo && level >= g_echoLevel.load()) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* c : captures()) c->add(level, text);
}

LogCapture::LogCapture() {
    std::lock_guard lock(Log::mutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a write in progress to finish, so none can still be using this capture once it is
    // gone.
    std::lock_guard lock(Log::mutex());
    auto& list = captures();
    // Removal is by pointer, so captures may end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::add(Log::Level level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<Log::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    // Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty
    // fragment matches every line.
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Log::Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace tv
