#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tv {

class Engine;
struct ContentOptions;

/// --records URL (the records server; without it the embedded local store) and
/// --player-name NAME (the name on the boards, kept in the profile), --board-out FILE (the
/// race rows and the open leaderboard as shown when the run ends).
class RecordsOptions {
public:
    std::string server;
    std::string playerName;
    std::string boardOut;

    void Register(CLI::App& app);
    /// Opens the local profile in `dataDir`, stores its id and name as "UserID" and
    /// "UserName", and puts the records database into the engine.
    void Attach(Engine& engine, const std::string& dataDir, ContentOptions& content) const;
    /// Before the run ends: waits, at most 10 s of wall clock, for requests under way,
    /// then writes --board-out if asked. False if that file could not be written.
    bool FinishPending(Engine& engine) const;
};

} // namespace tv
