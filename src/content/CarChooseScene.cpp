/*
 * Builds the car choosing scene: the stored car on a turntable, a paint list beside it, and the
 * PLAY and MENU buttons. The car index read from the preferences picks the template and is handed
 * to the shown car's AcceptTuning. PLAY calls the paint list and MENU calls the shell, so both
 * targets are created before the buttons that bind to them.
 */
#include "content/FrontDoorScenes.h"

#include <string>

#include "content/CarCatalog.h"
#include "content/GarageParts.h"
#include "content/MenuUiKit.h"
#include "content/SceneKit.h"
#include "controls/MenuCamera.h"
#include "menus/AcceptTuning.h"
#include "menus/CarColorScrollList.h"
#include "menus/KeyButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceUiKit.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {

void FrontDoorScenes::BuildCarChoose(Engine& e) {
    GameObject& spot = GarageParts::Stand(e, "CamMenu");
    GarageParts::Camera(e, true);
    AppSettings& shell = e.CreateGameObject("AppSettings").AddComponent<AppSettings>();

    // The stored car on the turntable, in its stored paint.
    int car = e.prefs().GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault);
    // The index is checked before it reaches kCarNames, which has two entries: 0 and 1 pass, while
    // -1 or 2 is logged and becomes 0. Only the local value changes; the stored preference is left
    // as it is.
    if (car < 0 || car >= static_cast<int>(std::size(CarCatalog::kCarNames))) {
        Log::error("car choosing: \"PlayerCar\" " + std::to_string(car) + " names no car; showing car 0");
        car = 0;
    }
    // The catalog must outlive the raw pointer from Get, so the car is instantiated while it is in
    // scope. A null template leaves the turntable empty, and the rest of the screen is still
    // built.
    CarCatalog cars(e);
    if (const ObjectTemplate* t = cars.Get(CarCatalog::kCarNames[car], CarCatalog::Variant::Player, "garage")) {
        GameObject& shown = e.Instantiate(*t, spot.transform().position(), kQuatIdentity);
        if (auto tuning = shown.GetComponent<AcceptTuning>()) tuning->carPositionInList = car;
    }

    GameObject& canvas = MenuUiKit::Screen(e, "Canvas");
    GarageParts::QuietCountdown(e, canvas);
    GameObject& panel = RaceUiKit::Node(e, canvas, "PaintPanel", {0.f, 0.5f}, {640.f, 880.f}, {350.f, -80.f});
    panel.AddComponent<Image>([](Image& i) {
        i.color = MenuUiKit::kPanel;
        i.raycastTarget = false;
    });
    RaceUiKit::Words(e, panel, "Title", "PAINT", {0.5f, 1.f}, {640.f, 100.f}, {0.f, -70.f}, 64);
    GameObject& area = RaceUiKit::Node(e, panel, "PaintList", {0.5f, 1.f}, {GarageParts::kRowSize.x, 800.f},
                                       {0.f, -440.f});
    // At 0.7 the 800-high list takes 560 of the panel's 880, which leaves room for the title.
    area.transform().SetLocalScale(Vector3(0.7f, 0.7f, 1.f));
    CarColorScrollList& paints = GarageParts::PaintList(e, area, "List", Vector2(0.5f), Vector2(0.f));
    Button& play = MenuUiKit::TextButton(e, canvas, "PLAY", "PLAY", {1.f, 0.f}, {380.f, 120.f}, {-250.f, 110.f},
                                         MenuUiKit::kAccent, 56);
    play.onClick.AddBinding(paints, "toGame");
    Button& menu = MenuUiKit::TextButton(e, canvas, "MENU", "MENU", {0.f, 1.f}, {260.f, 100.f}, {160.f, -70.f},
                                         MenuUiKit::kQuiet, 44);
    menu.onClick.AddBinding(shell, "toMenu");
    // Escape is tied to the MENU button itself, so both share one binding.
    canvas.AddComponent<KeyButton>([&](KeyButton& k) {
        k.keys = {"escape"};
        k.buttons = {&menu};
    });
}

} // namespace tv
