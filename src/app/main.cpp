#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/AdOptions.h"
#include "app/AppOptions.h"
#include "app/AudioOptions.h"
#include "app/CommandLine.h"
#include "app/ControlOptions.h"
#include "app/DesktopOptions.h"
#include "app/DesktopRun.h"
#include "app/DriveOptions.h"
#include "app/HeadlessRun.h"
#include "app/LogOptions.h"
#include "app/NetOptions.h"
#include "app/NetReport.h"
#include "app/PrefOptions.h"
#include "app/QuitSignals.h"
#include "app/RecordsOptions.h"
#include "app/UiScriptOptions.h"
#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "shell/AppSettings.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextExcerpt.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/PhysicsStepTimer.h"
#include "platform/services/GameServices.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "content/SceneKit.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiPointerRouter.h"

namespace {

// Tells a build index from a scene name. The limit of five digits keeps std::stoi within the range
// of int; a longer run of digits is looked up as a name and can be reported as unknown instead of
// throwing.
bool IsIndex(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return s.size() < 6;
}

} // namespace

int main(int argc, char** argv) {
    tv::AppOptions options;
    tv::DesktopOptions desktop;
    tv::CommandLine cli;
    cli.Add([&](CLI::App& app) { options.Register(app); });
    cli.Add([&](CLI::App& app) { desktop.Register(app); });
    tv::DriveOptions drive;
    cli.Add([&](CLI::App& app) { drive.Register(app); });
    tv::ControlOptions controls;
    cli.Add([&](CLI::App& app) { controls.Register(app); });
    tv::LogOptions log;
    cli.Add([&](CLI::App& app) { log.Register(app); });
    tv::UiScriptOptions ui;
    cli.Add([&](CLI::App& app) { ui.Register(app); });
    tv::RecordsOptions records;
    cli.Add([&](CLI::App& app) { records.Register(app); });
    tv::AudioOptions audio;
    cli.Add([&](CLI::App& app) { audio.Register(app); });
    tv::PrefOptions prefOptions;
    cli.Add([&](CLI::App& app) { prefOptions.Register(app); });
    tv::AdOptions ads;
    cli.Add([&](CLI::App& app) { ads.Register(app); });
    tv::NetOptions net;
    cli.Add([&](CLI::App& app) { net.Register(app); });
    int exitCode = 0;
    if (!cli.Parse(argc, argv, exitCode)) return exitCode;
    if (const std::string problem = options.Check(); !problem.empty()) {
        std::fprintf(stderr, "torvane: %s\n", problem.c_str());
        return 2;
    }
    if (const std::string problem = net.Check(); !problem.empty()) {
        std::fprintf(stderr, "torvane: %s\n", problem.c_str());
        return 2;
    }
    if (!net.online.empty() && !ui.scriptFile.empty()) {
        std::fprintf(stderr, "torvane: --online plays the menu's controls itself; it does not go with --ui-script\n");
        return 2;
    }
    if (const std::string problem = prefOptions.Check(); !problem.empty()) {
        std::fprintf(stderr, "torvane: %s\n", problem.c_str());
        return 2;
    }
    tv::ContentOptions content;
    if (!drive.Resolve(content) || !ui.Load()) return 2;
    net.ApplyToRun(options, ui);
    tv::Log::setEchoToStderr(!options.quiet);
    log.Apply();
    // A run that waits for the finish screen needs no --seconds; half an hour of race time
    // still ends a race that never finishes.
    if (!content.resultsFile.empty() && !options.secondsGiven) options.seconds = 1800.0;
    // A scripted run ends at its last step unless the finish or --seconds ends it; every
    // step gives up within its timeout, so it always ends.
    const bool scriptEndsRun = !ui.scriptFile.empty() && content.resultsFile.empty() && !options.secondsGiven;
    if (scriptEndsRun) options.seconds = 0.0;

    // Before the window: its library keeps handlers it finds in place.
    tv::QuitSignals::Install();
    // The window holds the GL context, so it is created before the engine and outlives it.
    std::unique_ptr<tv::DesktopWindow> window;
    if (!options.headless) {
        window = tv::DesktopRun::OpenWindow(desktop);
        if (!window) {
            std::fprintf(stderr, "torvane: no window could be opened (see above); use --headless to run without one\n");
            return 1;
        }
    }

    tv::Engine engine(tv::EngineConfig{options.seed, 0.02});
    // Added first so it brackets every later module's physics step.
    engine.AddModule(std::make_unique<tv::PhysicsStepTimer>());
    tv::RegisterRenderTypes(engine.types());
    if (window) {
        if (!tv::DesktopRun::AddModules(engine, *window, desktop)) return 1;
    } else {
        // Headless keeps the graphics state too, pinned values included.
        auto pipeline = std::make_unique<tv::RenderPipeline>();
        pipeline->Pin(desktop.Pins());
        engine.AddModule(std::move(pipeline));
    }
    // The game's sounds are made at start-up, headless too, so sources find their clips.
    auto clips = std::make_unique<tv::AudioClipBank>();
    tv::ClipSynth::AddAll(*clips);
    engine.AddModule(std::move(clips));
    engine.AddModule(std::make_unique<tv::UiPointerRouter>());
    auto prefs = std::make_unique<tv::PreferenceStore>();
    std::string dir = options.dataDir.empty() ? tv::PreferenceStore::DefaultDataDir() : options.dataDir;
    if (!prefs->Open(dir)) prefs->OpenInMemory();
    engine.SetPreferences(std::move(prefs));
    controls.Apply(engine.prefs());
    prefOptions.Apply(engine.prefs());
    if (!records.Attach(engine, dir, content)) return 2;
    ads.Attach(engine, window != nullptr);
    if (!net.Attach(engine, records)) return 2;
    content.online = !net.server.empty();
    if (auto* services = engine.GetModule<tv::GameServices>())
        services->onFirstUnlock = [&engine](const tv::AchievementInfo& a) {
            if (tv::Ref<tv::Toast> toast = engine.FindObjectOfType<tv::Toast>()) toast->Show("Achievement unlocked: " + a.title, 3.f);
            tv::Log::info("Achievement unlocked: " + a.title);
        };
    if (!audio.AddOutput(engine, window != nullptr)) return 2;
    tv::AppSettings::StartProcess(engine.prefs());
    tv::AppSettings::ApplyStoredPhysicsStep(engine);
    tv::SceneCatalog::RegisterAll(engine, content);
    // A scene whose content could not be loaded ends a headless run with its reason; a
    // window goes back to the scene before it and shows the reason there. The scene before
    // may be the loading scene, which would load the broken one again: a scene that fails a
    // second time sends the player to the menu instead, and a broken menu ends the run.
    auto failureNote = std::make_shared<std::string>();
    auto failedOnce = std::make_shared<std::set<std::string>>();
    const bool windowed = window != nullptr;
    engine.SetSceneFailureHandler([&engine, failureNote, failedOnce, windowed](
                                      const std::string& scene, const std::string& message, int previous) {
        const bool again = !failedOnce->insert(scene).second;
        const int back = again ? 1 : previous;
        const bool menuBroken = engine.activeScene().buildIndex == 1;
        if (windowed && back >= 0 && !menuBroken) {
            *failureNote = "Scene " + scene + " could not be loaded: " + message;
            engine.LoadScene(back);
            return;
        }
        std::fprintf(stderr, "torvane: scene %s could not be built: %s\n", scene.c_str(), message.c_str());
        engine.RequestQuit(2);
    });
    engine.AddSceneLoadedListener([&engine, failureNote](const tv::ActiveScene&) {
        if (failureNote->empty()) return;
        tv::Ref<tv::Toast> toast = engine.FindObjectOfType<tv::Toast>();
        if (!toast) {
            // Scenes without a toast of their own get one at the bottom of the screen.
            tv::GameObject& canvas = tv::SceneKit::Canvas(engine);
            tv::Text& label = tv::SceneKit::Label(engine, canvas, "Toast", tv::Vector2(0.5f, 0.f),
                                                  tv::Vector2(1800.f, 90.f), 34.f, tv::Vector2(0.f, 80.f));
            label.SetEnabled(false);
            toast = &label.gameObject().AddComponent<tv::Toast>([&](tv::Toast& t) { t.label = &label; });
        }
        toast->Show(*failureNote, 8.f);
        failureNote->clear();
    });

    const bool known = IsIndex(options.scene) ? engine.sceneRegistry().Find(std::stoi(options.scene)) != nullptr
                                              : engine.sceneRegistry().Find(options.scene) != nullptr;
    if (!known) {
        std::fprintf(stderr, "torvane: --scene %s: no such scene (build indices 0-7 or a scene name such as GAME, FreeRide or ProvingGround)\n",
                     tv::ShortenText(options.scene).c_str());
        return 2;
    }
    ui.Attach(engine, scriptEndsRun && desktop.quitAfter <= 0.0,
              window ? std::nullopt
                     : std::optional<tv::Vector2>(tv::Vector2(static_cast<float>(desktop.width),
                                                              static_cast<float>(desktop.height))));
    if (IsIndex(options.scene)) engine.LoadScene(std::stoi(options.scene));
    else engine.LoadScene(options.scene);

    int code = window ? tv::DesktopRun::Run(engine, *window, desktop) : tv::HeadlessRun::Run(engine, options);
    if (!records.FinishPending(engine) && code == 0) code = 1;
    if (const auto* report = engine.GetModule<tv::NetReport>(); report && !report->Finish(engine) && code == 0) code = 1;
    // The scene ends before the program does: what it writes as it goes (the results of an
    // unfinished race, the end of the telemetry) is done, and a failure there still counts.
    engine.EndRun();
    if (engine.exitCode() > code) code = engine.exitCode();
    return ui.Finish(code);
}
