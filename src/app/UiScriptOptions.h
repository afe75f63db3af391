#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/UiScript.h"

namespace CLI {
class App;
}

namespace tv {

class Engine;
class FlowLog;
class UiScriptRunner;

/// --ui-script (a scripted walk through the screens) and --flow-log (the run's scene
/// changes, preference writes, load progress and script steps as JSON lines).
class UiScriptOptions {
public:
    std::string scriptFile;
    std::string flowLogFile;

    void Register(CLI::App& app);
    /// Reads the script; prints the reason and returns false on bad input (exit code 2).
    bool Load();
    /// Plays `script` (made by another flag) as if read from --ui-script.
    void Use(UiScript script) { script_ = std::move(script); }
    /// Adds the flow log and the script player to the engine, before the first scene loads.
    /// `quitWhenDone`: the run ends at the script's last step. `headlessScreen`: the window
    /// size taps refer to when there is no window.
    void Attach(Engine& engine, bool quitWhenDone, std::optional<Vector2> headlessScreen);
    /// After the run: closes the flow log; returns 3 (naming the step on stderr) when the
    /// script failed or did not finish, else `exitCode`.
    int Finish(int exitCode);

private:
    std::optional<UiScript> script_;
    FlowLog* flowLog_ = nullptr;
    UiScriptRunner* runner_ = nullptr;
};

} // namespace tv
