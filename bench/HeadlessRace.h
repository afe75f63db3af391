#pragma once

// The engine of a headless race as `torvane --headless` builds it (no window, no sound
// device, preferences in memory), for the benchmarks that drive whole races.

#include <cstdint>
#include <memory>

#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/UiPointerRouter.h"

namespace tv::bench {

inline std::unique_ptr<Engine> HeadlessRaceEngine(std::uint64_t seed, const ContentOptions& options) {
    auto engine = std::make_unique<Engine>(EngineConfig{seed, 0.02});
    engine->AddModule(std::make_unique<RenderPipeline>());
    auto clips = std::make_unique<AudioClipBank>();
    ClipSynth::AddAll(*clips);
    engine->AddModule(std::move(clips));
    engine->AddModule(std::make_unique<UiPointerRouter>());
    auto prefs = std::make_unique<PreferenceStore>();
    prefs->OpenInMemory();
    engine->SetPreferences(std::move(prefs));
    SceneCatalog::RegisterAll(*engine, options);
    return engine;
}

} // namespace tv::bench
