#pragma once

namespace tv {

class Engine;

/// The scenes a player passes before a drive: the splash (0), the loading screen, the menu
/// with the garage (1) and the car-choosing scene (3).
class FrontDoorScenes {
public:
    static constexpr int kStartupIndex = 0;
    static constexpr int kMenuIndex = 1;
    static constexpr int kCarChooseIndex = 3;
    static constexpr int kLoadingIndex = 5;

    static void BuildStartup(Engine& engine);
    static void BuildLoading(Engine& engine);
    static void BuildMenu(Engine& engine);
    static void BuildCarChoose(Engine& engine);
};

} // namespace tv
