#pragma once

#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tv {

class Engine;
class TokenSource;
struct ContentOptions;

/// --records URL (the records server; without it the embedded local store) and
/// --player-name NAME (the name on the boards, kept in the profile), --board-out FILE (the
/// race rows and the open leaderboard as shown when the run ends), --records-ca FILE (the
/// authorities, PEM, an HTTPS records server's certificate must come from; checked at start).
class RecordsOptions {
public:
    std::string server;
    std::string authorityFile;
    std::string playerName;
    std::string boardOut;
    /// --sign-in fail: the game services' sign-in fails for the run.
    std::string signIn;

    void Register(CLI::App& app);
    /// Opens the local profile in `dataDir` and puts the records database and the game
    /// services (which sign the profile in) into the engine. False, with the reason on
    /// standard error, when the services' configuration is bad.
    bool Attach(Engine& engine, const std::string& dataDir, ContentOptions& content);
    /// The records server's sign-in, shared with whoever else needs the player's token (room
    /// tickets); null without --records.
    const std::shared_ptr<TokenSource>& tokens() const { return tokens_; }
    /// Before the run ends: waits, at most 10 s of wall clock, for requests under way,
    /// then writes --board-out if asked. False if that file could not be written.
    bool FinishPending(Engine& engine) const;

private:
    std::shared_ptr<TokenSource> tokens_;
};

} // namespace tv
