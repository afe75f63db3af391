/*
 * Carries a scripted run from its flags to its exit code. Load parses the script early, so bad
 * input is reported before Attach; Attach moves it into a runner module and keeps plain pointers
 * to that and the flow log; Finish reads them after the run. The engine owns both modules, so it
 * must still be alive when Finish is called.
 */
#include "app/UiScriptOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "content/FlowLog.h"
#include "content/UiScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace tv {

void UiScriptOptions::Register(CLI::App& app) {
    app.add_option("--ui-script", scriptFile,
                   "JSON array of UI steps ({scene, wait, click | tap | key, expect}) played in order; a step that "
                   "cannot finish within 30 s ends the run with exit code 3");
    app.add_option("--flow-log", flowLogFile,
                   "Write the run's scene changes, preference writes, load progress and script steps as JSON lines");
}

bool UiScriptOptions::Load() {
    if (scriptFile.empty()) return true;
    std::string error;
    script_ = UiScript::Load(scriptFile, error);
    if (!script_) {
        std::fprintf(stderr, "torvane: --ui-script %s\n", error.c_str());
        return false;
    }
    return true;
}

void UiScriptOptions::Attach(Engine& engine, bool quitWhenDone, std::optional<Vector2> headlessScreen) {
    if (!flowLogFile.empty()) {
        auto log = std::make_unique<FlowLog>(engine, flowLogFile);
        // The pointer is taken before the move, which leaves log empty. The log comes first so the
        // runner below can be given it; without --flow-log the runner gets null.
        flowLog_ = log.get();
        engine.AddModule(std::move(log));
    }
    if (script_) {
        // Without a window nothing opens the input frames; the script's keys must be pressed
        // for one frame, not held forever.
        if (headlessScreen) Input::Of(engine).SetFrameSource([](Input& in) { in.BeginFrame(); });
        auto runner = std::make_unique<UiScriptRunner>(std::move(*script_), flowLog_, quitWhenDone, headlessScreen);
        runner_ = runner.get();
        engine.AddModule(std::move(runner));
    }
}

int UiScriptOptions::Finish(int exitCode) {
    if (flowLog_) flowLog_->End();
    // An unfinished script overrides whatever code the run had: an exitCode of 1 also becomes 3.
    if (runner_ && !runner_->done()) {
        std::fprintf(stderr, "torvane: --ui-script %s\n", runner_->Problem().c_str());
        return 3;
    }
    if (runner_ && runner_->failed()) return 3;
    return exitCode;
}

} // namespace tv
