#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tv {

/// The one command-line parser of `torvane`. Each subsystem adds its own flags through a
/// registration function, so flags live next to the code that reads them.
class CommandLine {
public:
    using Registration = std::function<void(CLI::App&)>;

    void Add(Registration registration) { registrations_.push_back(std::move(registration)); }
    /// Parses; on --help prints the help and returns 0 through `exitCode`; on a bad
    /// flag or value prints the reason to stderr and sets `exitCode` to 2. Returns true
    /// when the program should go on.
    bool Parse(int argc, char** argv, int& exitCode);

private:
    std::vector<Registration> registrations_;
};

} // namespace tv
