/*
 * Waits, reads the stored scene index, checks it with Target and starts a background load. The
 * sequence and Update share loadingOp: one sets it, the other shows its progress.
 */
#include "startup/SceneLoader.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "shell/PrefKeys.h"

namespace tv {

TV_DEFINE_COMPONENT(SceneLoader)

void SceneLoader::Reflect(TypeBuilder<SceneLoader>& b) {
    b.Field("slider", &SceneLoader::slider).Sequence("loadStored", &SceneLoader::loadStored);
}

int SceneLoader::Target(Engine& engine, int stored, int self) {
    const SceneRegistry& registry = engine.sceneRegistry();
    // Tested before the registry lookup, because the loading scene is itself a registered scene
    // and would pass that check.
    if (stored == self) {
        Log::error("SceneLoader: \"Scene\" is " + std::to_string(stored) +
                   ", the loading scene itself; loading the menu instead");
        return kMenuScene;
    }
    if (!registry.Find(stored)) {
        Log::error("SceneLoader: \"Scene\" is " + std::to_string(stored) +
                   ", which names no scene; loading the menu instead");
        return kMenuScene;
    }
    return stored;
}

void SceneLoader::Start() { StartSequence(loadStored(), "loadStored"); }

Sequence SceneLoader::loadStored() {
    co_await WaitSeconds{kWait};
    // Read after the wait, so the value current at that moment decides the target.
    const int stored = engine().prefs().GetInt(prefkeys::kScene, prefkeys::kSceneDefault);
    loadingOp = engine().LoadSceneAsync(Target(engine(), stored, engine().activeScene().buildIndex));
}

void SceneLoader::Update() {
    // Before loadStored has set the operation the bar is held at 0.
    if (Slider* bar = slider.get()) bar->SetValue(loadingOp ? loadingOp->progress : 0.f);
}

} // namespace tv
