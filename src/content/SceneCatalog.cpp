#include "content/SceneCatalog.h"

#include "content/TestScene.h"
#include "platform/core/Engine.h"

namespace tv {

void SceneCatalog::RegisterAll(Engine& engine) {
    engine.types().Register<Spinner>();
    // The game's scenes take these indices as they arrive; until then each index runs the
    // test scene so every path of the shell can be exercised headless.
    engine.sceneRegistry().Add({0, "Startup", {}, BuildTestScene});
    engine.sceneRegistry().Add({1, "Menu", {}, BuildTestScene});
    engine.sceneRegistry().Add({2, "FreeRide", {}, BuildTestScene});
    engine.sceneRegistry().Add({3, "CarChoose", {}, BuildTestScene});
    engine.sceneRegistry().Add({4, "GAME", {"Torvane/GAME"}, BuildTestScene});
    engine.sceneRegistry().Add({5, "loading_screen_canvas", {"OldProject/Loading_Screen/loading_screen_canvas"},
                                BuildTestScene});
}

} // namespace tv
