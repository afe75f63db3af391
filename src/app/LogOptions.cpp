/*
 * Declares the two flags for terminal log detail and, once they are parsed, hands the chosen level
 * to the log.
 */
#include "app/LogOptions.h"

#include <CLI/CLI.hpp>

#include "platform/core/Log.h"

namespace tv {

void LogOptions::Register(CLI::App& app) {
    // Kept so that --log-level can exclude it: giving both flags is a parse error.
    CLI::Option* verboseFlag =
        app.add_flag("--verbose", verbose, "Show every log line, the developer's trail too (= --log-level debug)");
    app.add_option("--log-level", level,
                   "Lowest log level shown on the terminal: debug, info (warnings, errors and the lines a player "
                   "needs), warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}))
        ->excludes(verboseFlag)
        ->capture_default_str();
}

void LogOptions::Apply() const {
    // A level name that Log does not know falls back to Info.
    Log::setEchoLevel(verbose ? Log::Level::Debug : Log::LevelFromName(level).value_or(Log::Level::Info));
}

} // namespace tv
