#pragma once

#include <string_view>

namespace tv {

class Engine;

/// The one way the shell changes between menu and drive: time runs again, the target's
/// build index goes into "Scene", then the loading scene loads (and loads the target).
class SceneFlow {
public:
    /// The loading scene's path.
    static constexpr const char* kLoadingScenePath = "OldProject/Loading_Screen/loading_screen_canvas";
    /// The shorter path the garage pickers use for the same scene.
    static constexpr const char* kLoadingSceneShortPath = "Loading_Screen/loading_screen_canvas";

    static void LoadThroughLoadingScene(Engine& engine, int buildIndex,
                                        std::string_view loadingScene = kLoadingScenePath);
};

} // namespace tv
