#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tv {

/// How much of the log reaches the terminal: by default warnings, errors and the lines a
/// player needs; --verbose or --log-level debug adds the developer's trail. (--quiet, with
/// the run's flags, silences the terminal altogether.)
struct LogOptions {
    bool verbose = false;
    /// "debug", "info", "warning" or "error": the lowest level shown.
    std::string level = "info";

    void Register(CLI::App& app);
    /// Sets the log's echo level from the parsed flags.
    void Apply() const;
};

} // namespace tv
