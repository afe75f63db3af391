/*
 * Runs the registered functions over one CLI::App so that they add their flags, parses argv once,
 * and turns CLI11's exceptions into an exit code and a stop-or-go result.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace tv {

bool CommandLine::Parse(int argc, char** argv, int& exitCode) {
    CLI::App app{"Torvane, an arcade car game. Without --headless it opens a window."};
    app.set_version_flag("--version", "torvane 0.1.0");
    for (auto& r : registrations_) r(app);
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must stay ahead of
    // the general one; otherwise --help would end with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        exitCode = 0;
        return false;
    } catch (const CLI::CallForVersion&) {
        std::cout << "torvane 0.1.0\n";
        exitCode = 0;
        return false;
    } catch (const CLI::ParseError& e) {
        std::cerr << "torvane: " << e.what() << "\n" << "Run with --help for the list of flags.\n";
        exitCode = 2;
        return false;
    }
    exitCode = 0;
    return true;
}

} // namespace tv
