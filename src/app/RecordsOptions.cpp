/*
 * Turns the records, profile and sign-in flags into engine modules and settles them when a run
 * ends. Register binds the flags to the object's strings; Attach, called after parsing, feeds them
 * through one PlayerProfile into the records database and then the game services; FinishPending
 * comes after the main loop, while the engine still holds the database module. tokens_ is handed
 * to OpenRecordsDatabase to be filled, so tokens() is of use only after Attach.
 */
#include "app/RecordsOptions.h"

#include "content/BoardExport.h"
#include "content/ContentOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/RecordRules.h"
#include "platform/db/RecordsEndpoint.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/GameServices.h"
#include "platform/services/RecordsDatabase.h"
#include "platform/core/AssetLocator.h"
#include "shell/PrefKeys.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace tv {

namespace {
// Bounds the wait in FinishPending; the warning text there spells out the same 10 s, so change
// both together.
constexpr std::chrono::seconds kPendingPatience{10};
constexpr const char* kServicesFile = "services.json";
} // namespace

void RecordsOptions::Register(CLI::App& app) {
    app.add_option("--records", server, "records server, http://HOST:PORT (default: the embedded local store)")
        ->check([](const std::string& url) {
            // rfind with position 0 matches only at the start, so this is a prefix test; host and
            // port are not looked at. CLI11 takes an empty string as accepted.
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? std::string()
                                                                                 : std::string("expected http://HOST:PORT");
        });
    app.add_option("--records-ca", authorityFile,
                   "trust only the authorities in this PEM file for an https:// records server (default: the system's)")
        ->check([](const std::string& file) { return RecordsEndpoint::AuthorityProblem(file); });
    app.add_option("--board-out", boardOut, "write the race rows and the open leaderboard as shown, at the end (JSON)");
    app.add_option("--player-name", playerName, "the player's name on the boards (1-32 characters, kept)")
        ->transform([](std::string name) {
            // Spaces around a typed name are not part of it.
            const auto first = name.find_first_not_of(" \t");
            const auto last = name.find_last_not_of(" \t");
            // "  Ann " has first 2 and last 4, so three characters from 2 are kept. A blank name
            // needs its own case, since substr from npos would throw.
            return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        })
        ->check([](const std::string& name) { return RecordRules::NameProblem(name).value_or(""); });
    app.add_option("--sign-in", signIn, "fail: the game services' sign-in fails for this run (tests)")
        ->check(CLI::IsMember({"fail"}));
}

bool RecordsOptions::Attach(Engine& engine, const std::string& dataDir, ContentOptions& content) {
    std::string error;
    const auto config = ServicesConfig::Load(AssetLocator::Find(kServicesFile), error);
    if (!config) {
        std::fprintf(stderr, "torvane: game services: %s\n", error.c_str());
        return false;
    }
    PlayerProfile profile = PlayerProfile::LoadOrCreate(dataDir);
    // Without the flag the stored name stays. This precedes both modules, which are built from
    // this profile.
    if (!playerName.empty() && playerName != profile.Name()) {
        profile.SetName(playerName);
        profile.Save();
    }
    const std::optional<std::string> url = server.empty() ? std::nullopt : std::optional(server);
    engine.AddModule(std::make_unique<DatabaseModule>(OpenRecordsDatabase(dataDir, url, profile, authorityFile, &tokens_)));
    content.recordsInResults = url.has_value();
    auto services = std::make_unique<GameServices>(*config, dataDir, profile, signIn == "fail");
    // The records store is what the services' analytics stand on.
    services->dependencyCheck = [&engine] {
        return engine.GetModule<DatabaseModule>() ? std::string("available") : std::string("no records store");
    };
    engine.AddModule(std::move(services));
    return true;
}

bool RecordsOptions::FinishPending(Engine& engine) const {
    if (auto* module = engine.GetModule<DatabaseModule>()) {
        // A timeout only warns: the result depends on the board file alone, which is written after
        // the wait either way.
        if (!module->database().WaitIdle(kPendingPatience))
            Log::warning("records: requests still under way after 10 s; writes stay in the outbox");
    }
    return boardOut.empty() || BoardExport::Write(engine, boardOut);
}

} // namespace tv
