#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tv {

class Engine;
class RecordsOptions;
struct AppOptions;
class UiScriptOptions;

/// Online play from the command line: --server HOST:PORT (the rooms server), --region NAME,
/// --online create|join=CODE (start in the menu and work its private-room controls),
/// --code-out FILE (the room's code once in a room), --net-report FILE.json (the room and the
/// other players' cars as this client saw them, at the end of the run).
class NetOptions {
public:
    std::string server;
    std::string region = "local";
    std::string online;
    std::string codeOut;
    std::string netReport;

    void Register(CLI::App& app);
    /// What is wrong with the flags taken together ("" when nothing).
    std::string Check() const;
    /// --online: the run starts in the menu, skipping the splash, and plays the controls.
    void ApplyToRun(AppOptions& app, UiScriptOptions& ui) const;
    /// Puts the room session into the engine (tickets from the records server) and the
    /// report writer. False, with the reason on standard error, on a bad address.
    bool Attach(Engine& engine, const RecordsOptions& records) const;
};

} // namespace tv
