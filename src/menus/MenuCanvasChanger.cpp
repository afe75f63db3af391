/*
 * Switches the menu scene between its pages by turning lists of objects on and off. Each page
 * method writes the page number into a value shared through the engine and then switches the
 * lists; setCurrentScene writes the number alone. getBack reads that number to pick the page to
 * return to, then brings the orbit camera back and sets the back button.
 */
#include "menus/MenuCanvasChanger.h"

#include "menus/MenuCameraControl.h"
#include "menus/MenuScrollChanger.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "shell/AppSettings.h"

namespace tv {

TV_DEFINE_COMPONENT(MenuCanvasChanger)

int& MenuCanvasChanger::currentScene(Engine& engine) { return engine.shared().Get<Shared>().currentScene; }

void MenuCanvasChanger::Reflect(TypeBuilder<MenuCanvasChanger>& b) {
    b.Field("menu", &MenuCanvasChanger::menu)
        .Field("carChoosing", &MenuCanvasChanger::carChoosing)
        .Field("raceChoosing", &MenuCanvasChanger::raceChoosing)
        .Field("backButton", &MenuCanvasChanger::backButton)
        .Field("appSettings", &MenuCanvasChanger::appSettings)
        .Field("menuCamera", &MenuCanvasChanger::menuCamera)
        .Field("menuScrollChanger", &MenuCanvasChanger::menuScrollChanger)
        .Field("isFreeride", &MenuCanvasChanger::isFreeride)
        .Method("toMenu", &MenuCanvasChanger::toMenu)
        .Method("toCarChoosing", &MenuCanvasChanger::toCarChoosing)
        .Method("toRaceChoosing", &MenuCanvasChanger::toRaceChoosing)
        .Method("isFree", &MenuCanvasChanger::isFree)
        .Method("setCurrentScene", &MenuCanvasChanger::setCurrentScene)
        .Method("getBack", &MenuCanvasChanger::getBack);
}

void MenuCanvasChanger::SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (GameObject* go = o.get()) go->SetActive(active);
}

void MenuCanvasChanger::ShowBack(bool shown) {
    if (GameObject* back = backButton.get()) back->SetActive(shown);
}

void MenuCanvasChanger::toMenu() {
    currentScene(engine()) = 0;
    SetAll(menu, true);
    SetAll(carChoosing, false);
    SetAll(raceChoosing, false);
}

void MenuCanvasChanger::toCarChoosing() {
    ShowBack(true);
    currentScene(engine()) = 1;
    SetAll(menu, false);
    // Signed, so a list of two or fewer switches nothing on.
    const int last = static_cast<int>(carChoosing.size()) - 3;
    // With five objects last is 2, so 0 to 2 are turned on and 3 and 4 keep their state.
    for (int i = 0; i <= last; ++i)
        if (GameObject* go = carChoosing[i].get()) go->SetActive(true);
    SetAll(raceChoosing, false);
}

void MenuCanvasChanger::toRaceChoosing() {
    ShowBack(true);
    currentScene(engine()) = 2;
    // Free ride has no race page: the lists stay as they are, although page 2 is already recorded.
    if (isFreeride) {
        if (AppSettings* shell = appSettings.get()) shell->toFreeride();
        else Log::error("MenuCanvasChanger on '" + gameObject().name + "': appSettings is not set; no free ride");
        return;
    }
    SetAll(menu, false);
    SetAll(carChoosing, false);
    SetAll(raceChoosing, true);
}

void MenuCanvasChanger::isFree(bool isfree) { isFreeride = isfree; }

void MenuCanvasChanger::setCurrentScene(int i) { currentScene(engine()) = i; }

void MenuCanvasChanger::getBack() {
    bool showBack = false;
    switch (currentScene(engine())) {
    case 3:
        if (AppSettings* shell = appSettings.get()) shell->backFromSettings();
        break;
    case 2:
        toCarChoosing();
        showBack = true;
        break;
    case 1:
        toMenu();
        if (MenuScrollChanger* tabs = menuScrollChanger.get()) tabs->setCarChoosing();
        break;
    // Page 0, or a number with no case, has nowhere to go back to, so the camera and the button
    // are left alone.
    default: return;
    }
    if (Component* camera = menuCamera.get()) {
        // The camera takes its place before it is enabled; a component without the interface is
        // just enabled.
        if (auto* control = dynamic_cast<MenuCameraControl*>(camera)) control->setCameraFromSettings();
        camera->SetEnabled(true);
        camera->gameObject().SetActive(true);
    }
    // Comes last because toMenu leaves the button alone, which would otherwise stay visible on the
    // main page.
    ShowBack(showBack);
}

} // namespace tv
