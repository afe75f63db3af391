// The graphics settings' per-camera work when nothing has changed: the render scale and
// shadow level checked, the one-time application skipped, the debug text rebuilt.
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderPipeline.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SettingsPerCameraWithNothingChanged(benchmark::State& state) {
    tv::Engine engine;
    engine.AddModule(std::make_unique<tv::RenderPipeline>());
    tv::GameObject& view = engine.CreateGameObject("Main Camera");
    view.SetTag("MainCamera");
    tv::Camera& camera = view.AddComponent<tv::Camera>();
    tv::Light& light = engine.CreateGameObject("Sun").AddComponent<tv::Light>();
    engine.prefs().SetInt(tv::prefkeys::kResolution, 2);
    engine.prefs().SetInt(tv::prefkeys::kShadows, 2);
    engine.prefs().SetFloat(tv::prefkeys::kAntialising, 3.f);
    tv::AppSettings& shell = engine.CreateGameObject("AppSettings").AddComponent<tv::AppSettings>(
        [&](tv::AppSettings& a) { a.light = &light; });
    engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) shell.SetRenderScale(camera);
}
BENCHMARK(BM_SettingsPerCameraWithNothingChanged);

} // namespace

BENCHMARK_MAIN();
