#include "app/RecordsOptions.h"

#include "content/BoardExport.h"
#include "content/ContentOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/RecordRules.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/RecordsDatabase.h"
#include "shell/PrefKeys.h"

#include <CLI/CLI.hpp>

namespace tv {

namespace {
constexpr std::chrono::seconds kPendingPatience{10};
} // namespace

void RecordsOptions::Register(CLI::App& app) {
    app.add_option("--records", server, "records server, http://HOST:PORT (default: the embedded local store)")
        ->check([](const std::string& url) {
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? std::string()
                                                                                 : std::string("expected http://HOST:PORT");
        });
    app.add_option("--board-out", boardOut, "write the race rows and the open leaderboard as shown, at the end (JSON)");
    app.add_option("--player-name", playerName, "the player's name on the boards (1-32 characters, kept)")
        ->check([](const std::string& name) { return RecordRules::NameProblem(name).value_or(""); });
}

void RecordsOptions::Attach(Engine& engine, const std::string& dataDir, ContentOptions& content) const {
    PlayerProfile profile = PlayerProfile::LoadOrCreate(dataDir);
    if (!playerName.empty() && playerName != profile.Name()) {
        profile.SetName(playerName);
        profile.Save();
    }
    PreferenceStore& prefs = engine.prefs();
    // Until sign-in with the game services exists, the local profile is the signed-in player.
    if (prefs.GetString(prefkeys::kUserID) != profile.Id()) prefs.SetString(prefkeys::kUserID, profile.Id());
    const std::string name = profile.Name().empty() ? std::string("Player") : profile.Name();
    if (prefs.GetString(prefkeys::kUserName) != name) prefs.SetString(prefkeys::kUserName, name);
    const std::optional<std::string> url = server.empty() ? std::nullopt : std::optional(server);
    engine.AddModule(std::make_unique<DatabaseModule>(OpenRecordsDatabase(dataDir, url, profile)));
    content.recordsInResults = url.has_value();
}

bool RecordsOptions::FinishPending(Engine& engine) const {
    if (auto* module = engine.GetModule<DatabaseModule>()) {
        if (!module->database().WaitIdle(kPendingPatience))
            Log::warning("records: requests still under way after 10 s; writes stay in the outbox");
    }
    return boardOut.empty() || BoardExport::Write(engine, boardOut);
}

} // namespace tv
