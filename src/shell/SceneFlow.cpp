#include "shell/SceneFlow.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"

namespace tv {

void SceneFlow::LoadThroughLoadingScene(Engine& engine, int buildIndex, std::string_view loadingScene) {
    // The pause menu stops time; the next scene must not start frozen.
    engine.SetTimeScale(1.0);
    // Written before the load, so the loading scene and the next scene see it.
    engine.prefs().SetInt(prefkeys::kScene, buildIndex);
    engine.LoadScene(loadingScene);
}

} // namespace tv
