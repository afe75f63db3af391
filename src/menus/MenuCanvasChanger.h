#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class AppSettings;
class MenuScrollChanger;

/// Switches the menu scene's pages (0 main, 1 car choosing, 2 race choosing, 3 settings)
/// and implements the one back button.
class MenuCanvasChanger : public Component {
    TV_COMPONENT(MenuCanvasChanger, Component)
public:
    static void Reflect(TypeBuilder<MenuCanvasChanger>& b);

    /// Objects of the main page.
    std::vector<Ref<GameObject>> menu;
    /// Objects of the car-choosing page; the last two are opened by their own controls and
    /// never switched here.
    std::vector<Ref<GameObject>> carChoosing;
    /// Objects of the race-choosing page.
    std::vector<Ref<GameObject>> raceChoosing;
    Ref<GameObject> backButton;
    Ref<AppSettings> appSettings;
    /// The menu's orbit camera: a component with the MenuCameraControl interface.
    Ref<Component> menuCamera;
    Ref<MenuScrollChanger> menuScrollChanger;
    /// The player chose free ride rather than a race.
    bool isFreeride = false;
    /// Class-wide values of one engine; back to page 0 when a scene loads.
    struct Shared {
        /// Current page: 0 main, 1 car choosing, 2 race choosing, 3 settings.
        int currentScene = 0;
    };
    static int& currentScene(Engine& engine);

    void toMenu();
    void toCarChoosing();
    void toRaceChoosing();
    void isFree(bool isfree);
    void setCurrentScene(int i);
    void getBack();

private:
    static void SetAll(const std::vector<Ref<GameObject>>& objects, bool active);
    void ShowBack(bool shown);
};

} // namespace tv
