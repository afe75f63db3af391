#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

bool IsIndex(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return s.size() < 6;
}

} // namespace

int main(int argc, char** argv) {
    tv::AppOptions options;
    tv::CommandLine cli;
    cli.Add([&](CLI::App& app) { options.Register(app); });
    int exitCode = 0;
    if (!cli.Parse(argc, argv, exitCode)) return exitCode;
    tv::Log::setEchoToStderr(!options.quiet);

    tv::Engine engine(tv::EngineConfig{options.seed, 0.02});
    auto prefs = std::make_unique<tv::PreferenceStore>();
    std::string dir = options.dataDir.empty() ? tv::PreferenceStore::DefaultDataDir() : options.dataDir;
    if (!prefs->Open(dir)) prefs->OpenInMemory();
    engine.SetPreferences(std::move(prefs));
    tv::SceneCatalog::RegisterAll(engine);

    const bool known = IsIndex(options.scene) ? engine.sceneRegistry().Find(std::stoi(options.scene)) != nullptr
                                              : engine.sceneRegistry().Find(options.scene) != nullptr;
    if (!known) {
        std::fprintf(stderr, "torvane: --scene %s: no such scene (build indices 0-5 or a scene name)\n",
                     options.scene.c_str());
        return 2;
    }
    if (IsIndex(options.scene)) engine.LoadScene(std::stoi(options.scene));
    else engine.LoadScene(options.scene);

    // The window arrives with the desktop platform; until then every run is headless.
    return tv::HeadlessRun::Run(engine, options);
}
