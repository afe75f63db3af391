/*
 * Builds the menu scene: the garage set, one canvas with its pages, and the components that switch
 * between them. The page builders create buttons and bind their clicks by method name to the page
 * changer, the settings shell or the list components. They leave pointers in a `Pages` record, and
 * `BuildMenu` reads it at the end to tell the changer and the shell which objects make up which
 * page. Order matters, because a click can be bound only to a component that already exists, and
 * the car picker looks up the spawn point that the stand creates.
 */
#include "content/FrontDoorScenes.h"

#include <memory>
#include <string>

#include "content/CarCatalog.h"
#include "content/GarageParts.h"
#include "content/MenuUiKit.h"
#include "content/OnlinePanel.h"
#include "content/RaceListPage.h"
#include "content/SceneKit.h"
#include "content/SettingsPage.h"
#include "content/SpriteTint.h"
#include "controls/MenuCamera.h"
#include "menus/CarColorScrollList.h"
#include "menus/DancePreview.h"
#include "menus/DanceScrollList.h"
#include "menus/KeyButton.h"
#include "menus/MenuCanvasChanger.h"
#include "menus/MenuScrollChanger.h"
#include "menus/SkinScrollList.h"
#include "menus/TopButtons.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/render/Camera.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "shell/AchievementsScreen.h"
#include "shell/AppSettings.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

const Vector2 kCentre{0.5f, 0.5f};
const Vector2 kTopLeft{0.f, 1.f};

/// Dance previews: a driver figure that hops and turns in each dance's rhythm.
std::shared_ptr<const ObjectTemplate> DanceTemplate(Engine& e, int dance) {
    // The number in the name counts from 1, while `dance` counts from 0: index 0 becomes "Dance
    // 1".
    GameObject& figure = e.CreateGameObject("Dance " + std::to_string(dance + 1));
    GameObject& body = e.CreateGameObject("Figure", &figure.transform());
    body.transform().SetLocalPosition(Vector3(0.f, 0.6f, 0.f));
    const Color colors[] = {{0.95f, 0.45f, 0.1f, 1.f}, {0.2f, 0.7f, 0.95f, 1.f}, {0.9f, 0.2f, 0.6f, 1.f},
                            {0.95f, 0.85f, 0.2f, 1.f}};
    // Described as data, so every copy builds its own mesh.
    body.AddComponent<ProceduralMesh>([&](ProceduralMesh& m) {
        m.shape = "capsule";
        m.size = Vector3(0.22f, 1.1f, 0.f);
        // The modulo keeps the index inside the four colours, so a fifth dance would reuse the
        // first one.
        m.color = colors[dance % 4];
    });
    GameObject& head = e.CreateGameObject("Head", &body.transform());
    head.transform().SetLocalPosition(Vector3(0.f, 0.75f, 0.f));
    head.AddComponent<ProceduralMesh>([](ProceduralMesh& m) {
        m.shape = "sphere";
        m.size = Vector3(0.2f);
        m.color = Color{0.95f, 0.8f, 0.65f, 1.f};
    });
    // Tempo and hop grow with the index and the spin alternates in direction. Dance 0 gets tempo
    // 1.5, spin 240 and hop 0.15; dance 3 gets tempo 3.75, spin -360 and hop 0.39.
    figure.AddComponent<DancePreview>([&](DancePreview& d) {
        d.tempo = 1.5f + 0.75f * static_cast<float>(dance);
        d.spin = dance % 2 == 0 ? 240.f : -360.f;
        d.hop = 0.15f + 0.08f * static_cast<float>(dance);
    });
    // The capture is taken while the figure is still active, and the switch-off follows it. The
    // shared pointer lets the dance list keep the template after this function returns.
    auto made = std::make_shared<const ObjectTemplate>(ObjectTemplate::Capture(figure));
    // The captured original never starts: it is switched off before its first frame.
    figure.SetActive(false);
    return made;
}

// Objects the page builders pass back to `BuildMenu`. The pointers do not own anything and stay
// null until the matching builder has run, so a member may be read only after that call.
struct Pages {
    GameObject* main = nullptr;
    GameObject* garage = nullptr;
    GameObject* next = nullptr;
    GameObject* races = nullptr;
    GameObject* settings = nullptr;
    GameObject* back = nullptr;
    GameObject* paint[2] = {nullptr, nullptr};
    Button* online = nullptr;
};

// Builds the page the scene opens on. It needs `pages` and `shell` to exist already, since the
// button clicks are bound to them, and it fills `p.main` and `p.online` for the later steps.
void MainPage(Engine& e, GameObject& canvas, Pages& p, MenuCanvasChanger& pages, AppSettings& shell) {
    GameObject& main = Kit::Node(e, canvas, "MainPage", kCentre, {1920.f, 1080.f}, Vector2(0.f));
    // Replaces the fixed 1920 x 1080 size, so the children anchored to the right edge follow the
    // real edge of the canvas.
    main.GetComponent<RectTransform>()->StretchToParent();
    p.main = &main;
    Text& title = Kit::Words(e, main, "Title", "TORVANE", {1.f, 1.f}, {760.f, 180.f}, {-440.f, -130.f}, 130);
    title.color = MenuUiKit::kAccent;
    const Vector2 anchor{1.f, 0.5f};
    const Vector2 size{560.f, 120.f};
    Button& race = MenuUiKit::TextButton(e, main, "RACE", "RACE", anchor, size, {-340.f, 170.f}, MenuUiKit::kAccent, 56);
    // RACE and FREE RIDE bind the same two methods and differ just in the flag given to `isFree`:
    // false here, true for the free ride.
    race.onClick.AddBinding(pages, "isFree", BindingArgument(MethodArg(false)));
    race.onClick.AddBinding(pages, "toCarChoosing");
    Button& ride = MenuUiKit::TextButton(e, main, "FREE RIDE", "FREE RIDE", anchor, size, {-340.f, 30.f},
                                         MenuUiKit::kQuiet, 56);
    ride.onClick.AddBinding(pages, "isFree", BindingArgument(MethodArg(true)));
    ride.onClick.AddBinding(pages, "toCarChoosing");
    Button& online = MenuUiKit::TextButton(e, main, "ONLINE", "ONLINE", anchor, size, {-340.f, -110.f},
                                           MenuUiKit::kQuiet, 56);
    // No click is bound here. `OnlinePanel::Build` receives this button later and binds it to the
    // advert component.
    p.online = &online;
    Button& settings = MenuUiKit::TextButton(e, main, "SETTINGS", "SETTINGS", anchor, size, {-340.f, -250.f},
                                             MenuUiKit::kQuiet, 56);
    // A click here goes to two places: the page changer is told the scene number, and the shell
    // gets `toSettings`. The settings page is handed to the shell and is in none of the changer's
    // page lists.
    settings.onClick.AddBinding(pages, "setCurrentScene", BindingArgument(MethodArg(3)));
    settings.onClick.AddBinding(shell, "toSettings");
    Button& achievements = MenuUiKit::TextButton(e, main, "ACHIEVEMENTS", "ACHIEVEMENTS", anchor, size,
                                                 {-340.f, -390.f}, MenuUiKit::kQuiet, 56);
    achievements.onClick.AddBinding(shell, "showAchievments");
    Text& name = Kit::Words(e, main, "PlayerName", "", {0.f, 1.f}, {900.f, 90.f}, {500.f, -80.f}, 52,
                            TextAnchor::MiddleLeft);
    // The text is created empty; the shell holds it as the place for the user's name.
    shell.userNameText = &name;
}

/// The achievements overlay over the main page: three rows and BACK.
GameObject& AchievementsOverlay(Engine& e, GameObject& canvas, AppSettings& shell) {
    GameObject& overlay = Kit::Node(e, canvas, "AchievementsPage", kCentre, {1300.f, 800.f}, Vector2(0.f));
    overlay.AddComponent<Image>([](Image& i) { i.color = MenuUiKit::kPanel; });
    Kit::Words(e, overlay, "Title", "ACHIEVEMENTS", {0.5f, 1.f}, {1200.f, 110.f}, {0.f, -70.f}, 72);
    AchievementsScreen& screen = overlay.AddComponent<AchievementsScreen>();
    // Rows sit 160 px apart around the middle: y is 190, 30 and -130 for i = 0, 1 and 2. With a
    // height of 150 that leaves 10 px between them.
    for (int i = 0; i < 3; ++i)
        screen.rows.emplace_back(&Kit::Words(e, overlay, "Row " + std::to_string(i), "", kCentre, {1200.f, 150.f},
                                             {0.f, 190.f - 160.f * static_cast<float>(i)}, 40));
    MenuUiKit::TextButton(e, overlay, "BACK", "BACK", {0.5f, 0.f}, {400.f, 100.f}, {0.f, 80.f}, MenuUiKit::kQuiet, 52)
        .onClick.AddBinding(screen, "close");
    // Hidden from the start; the shell gets the pointer, and the overlay's own BACK calls `close`
    // on its screen component.
    overlay.SetActive(false);
    shell.achievementsScreen = &overlay;
    return overlay;
}

/// The garage panel: DANCE / SKIN tabs, the skin panel with CAR / PAINT tabs over the car
/// list and one paint list per car, and the dance list. Returns the car picker.
SkinScrollList& GaragePanel(Engine& e, GameObject& canvas, Pages& p, MenuScrollChanger*& tabsOut) {
    // The panel's pieces are nested: two top tabs choose between the dance and skin panels, and
    // inside the skin panel two more tabs choose between the car list and the paint lists.
    GameObject& panel = Kit::Node(e, canvas, "Garage", {0.f, 0.5f}, {640.f, 880.f}, {350.f, -80.f});
    panel.AddComponent<Image>([](Image& i) {
        i.color = MenuUiKit::kPanel;
        i.raycastTarget = false;
    });
    p.garage = &panel;
    const Vector2 top{0.5f, 1.f};
    // Tabs 290 px wide at -152 and +152 stand 304 px apart, which leaves a 14 px gap between them.
    Button& danceTab = MenuUiKit::TextButton(e, panel, "DANCE", "DANCE", top, {290.f, 80.f}, {-152.f, -55.f},
                                             MenuUiKit::kQuiet, 40);
    Button& skinTab = MenuUiKit::TextButton(e, panel, "SKIN", "SKIN", top, {290.f, 80.f}, {152.f, -55.f},
                                            MenuUiKit::kQuiet, 40);

    // Takes the same place and size as "DancePanel" below, so the two must not be visible
    // together. The dance panel is switched off once built, which leaves this one showing first.
    GameObject& skin = Kit::Node(e, panel, "SkinPanel", top, {640.f, 770.f}, {0.f, -495.f});
    Button& carTab = MenuUiKit::TextButton(e, skin, "CAR", "CAR", top, {290.f, 70.f}, {-152.f, -40.f},
                                           MenuUiKit::kQuiet, 36);
    Button& paintTab = MenuUiKit::TextButton(e, skin, "PAINT", "PAINT", top, {290.f, 70.f}, {152.f, -40.f},
                                             MenuUiKit::kQuiet, 36);
    for (Button* tab : {&carTab, &paintTab})
        tab->gameObject().AddComponent<SpriteTint>().image = tab->GetComponent<Image>();

    // The lists are drawn at 70 %, so three rows of 250 px fit the panel.
    auto listArea = [&](const std::string& name) -> GameObject& {
        // The size is given before scaling: 560 x 800 px becomes 392 x 560 px on the panel.
        // Positions of children inside the area shrink in the same way.
        GameObject& area = Kit::Node(e, skin, name, top, {GarageParts::kRowSize.x, 800.f}, {0.f, -390.f});
        area.transform().SetLocalScale(Vector3(0.7f, 0.7f, 1.f));
        return area;
    };
    GameObject& carList = listArea("CarList");
    GameObject& carSpawn = Kit::Node(e, carList, "SpawnPoint", top, Vector2(0.f), {0.f, -260.f});
    GameObject& carRow = GarageParts::RowTemplate(e, carList, GarageParts::kRowSize, 50);
    // PLAY is created with the car list, but its click is bound near the end of this function,
    // because the picker it calls does not exist yet.
    Button& play = MenuUiKit::TextButton(e, carList, "PLAY", "PLAY", {0.5f, 0.f}, {400.f, 110.f}, {0.f, -30.f},
                                         MenuUiKit::kAccent, 56);

    GameObject* paintLists[2];
    // One hidden paint list per car, in car order. The inner lists share the name "List", so the
    // numbered area around them is what tells them apart. The same areas go to the tab component
    // and, through `p.paint`, to the page changer.
    for (int car = 0; car < 2; ++car) {
        GameObject& area = listArea("PaintList " + std::to_string(car));
        GarageParts::PaintList(e, area, "List", Vector2(0.5f), Vector2(0.f));
        area.SetActive(false);
        paintLists[car] = &area;
        p.paint[car] = &area;
    }

    GameObject& dance = Kit::Node(e, panel, "DancePanel", top, {640.f, 770.f}, {0.f, -495.f});
    Kit::Words(e, dance, "Title", "DRIVER DANCE", top, {640.f, 80.f}, {0.f, -60.f}, 44);
    // The list sizes its content to the rows; the panel keeps its own size.
    GameObject& danceContent = Kit::Node(e, dance, "Content", {0.f, 1.f}, Vector2(0.f), {200.f, -220.f});
    GameObject& danceSpawn = Kit::Node(e, danceContent, "SpawnPoint", {0.f, 0.5f}, Vector2(0.f), Vector2(0.f));
    // The row template hangs under the panel, not under the content node, so it stays out of the
    // node that is sized to the rows.
    GameObject& danceRow = GarageParts::RowTemplate(e, dance, {140.f, 140.f}, 56);
    dance.AddComponent<DanceScrollList>([&](DanceScrollList& d) {
        d.SpawnPoint = &danceSpawn;
        d.item = &danceRow;
        d.content = danceContent.GetComponent<RectTransform>();
        d.numberOfItems = 4;
        // Adds one template per row; the loop's limit must equal `numberOfItems`, which is set
        // just above.
        for (int i = 0; i < 4; ++i) d.itemsCars.push_back(DanceTemplate(e, i));
    });
    dance.SetActive(false);

    auto& topButtons = panel.AddComponent<TopButtons>([&](TopButtons& t) {
        t.danceScroll = &dance;
        t.skinScroll = &skin;
    });
    danceTab.onClick.AddBinding(topButtons, "setDanceScroll");
    skinTab.onClick.AddBinding(topButtons, "setSkinScroll");

    // In each image pair, index 0 is the plain tab and index 1 the selected one. The order of
    // `paint_scrolls` follows the car index used when the lists were built.
    auto& tabs = skin.AddComponent<MenuScrollChanger>([&](MenuScrollChanger& m) {
        m.car_choosing_scroll = &carList;
        m.paint_scrolls = {paintLists[0], paintLists[1]};
        m.images_car = {"tab_car", "tab_car_selected"};
        m.images_paint = {"tab_paint", "tab_paint_selected"};
        m.car = carTab.GetComponent<Image>();
        m.paint = paintTab.GetComponent<Image>();
    });
    // The scene opens on the car tab.
    carTab.GetComponent<Image>()->sprite = tabs.images_car[1];
    // Together with the line above, this matches what is visible at the start: the car list is
    // active and both paint lists are off.
    paintTab.GetComponent<Image>()->sprite = tabs.images_paint[0];
    carTab.onClick.AddBinding(tabs, "setCarChoosing");
    paintTab.onClick.AddBinding(tabs, "setCarPaint");
    // Passed out because the page changer needs the tab component too; `BuildMenu` assigns it once
    // the pages are ready.
    tabsOut = &tabs;

    // The car picker stands outside the pages: the garage car is there from the first frame.
    CarCatalog cars(e);
    auto& picker = e.CreateGameObject("CarPicker").AddComponent<SkinScrollList>([&](SkinScrollList& s) {
        // Looked up by name, so `GarageParts::Stand` must have run before this panel is built.
        s.SpawnPointCar = e.Find("SpawnPointCar");
        s.SpawnPoint = &carSpawn;
        s.item = &carRow;
        s.content = carList.GetComponent<RectTransform>();
        // Fixed at 2, while the loop below follows `kCarNames`. A further car also needs a larger
        // count here, another paint list and a larger `Pages::paint`.
        s.numberOfItems = 2;
        for (std::string_view name : CarCatalog::kCarNames) {
            // Name and template are added in the same pass, so one index means the same car in
            // both lists.
            s.itemNames.emplace_back(name);
            s.itemsCars.push_back(cars.Share(name, CarCatalog::Variant::Player, "garage"));
        }
    });
    play.onClick.AddBinding(picker, "toGame");
    // The whole panel starts hidden; it belongs to the car-choosing page, not to the one the scene
    // opens on. The picker is a separate root object, so this does not switch it off.
    panel.SetActive(false);
    return picker;
}

// Adds the way back to the settings page. The button must keep the name "BACK" and stay a direct
// child of the page, because `BuildMenu` finds it by that name for the escape key.
void SettingsPageWithBack(Engine& e, GameObject& canvas, Pages& p, MenuCanvasChanger& pages, AppSettings& shell) {
    GameObject& settings = SettingsPage::Build(e, canvas, shell);
    Button& back = MenuUiKit::TextButton(e, settings, "BACK", "BACK", {0.5f, 0.f}, {400.f, 100.f}, {0.f, 80.f},
                                         MenuUiKit::kQuiet, 52);
    back.onClick.AddBinding(pages, "getBack");
    p.settings = &settings;
}

} // namespace

// Builds the scene in dependency order: the stand first, then camera and shell, then the page
// changer, and the pages that bind to them. References between the parts are assigned last, when
// the objects they point to exist.
void FrontDoorScenes::BuildMenu(Engine& e) {
    GarageParts::Stand(e, "Cam");
    MenuCamera& camera = GarageParts::Camera(e, false);
    AppSettings& shell = e.CreateGameObject("AppSettings").AddComponent<AppSettings>();

    GameObject& canvas = MenuUiKit::Screen(e, "Canvas");
    GarageParts::QuietCountdown(e, canvas);
    Pages p;
    GameObject& changer = e.CreateGameObject("MenuCanvasChanger");
    MenuCanvasChanger& pages = changer.AddComponent<MenuCanvasChanger>();
    MainPage(e, canvas, p, pages, shell);
    MenuScrollChanger* tabs = nullptr;
    GaragePanel(e, canvas, p, tabs);
    // A child of the canvas, not of the garage panel, so hiding the panel does not hide it. It is
    // listed in `carChoosing` for that reason and starts off, as the panel does.
    Button& next = MenuUiKit::TextButton(e, canvas, "NEXT", "NEXT", {1.f, 0.f}, {380.f, 120.f}, {-250.f, 110.f},
                                         MenuUiKit::kAccent, 56);
    next.onClick.AddBinding(pages, "toRaceChoosing");
    next.gameObject().SetActive(false);
    p.next = &next.gameObject();
    p.races = &RaceListPage::Build(e, canvas, shell);
    SettingsPageWithBack(e, canvas, p, pages, shell);
    GameObject& achievements = AchievementsOverlay(e, canvas, shell);
    // Must follow `MainPage`, which sets both pointers dereferenced here.
    OnlinePanel::Build(e, canvas, *p.main, *p.online);
    MenuUiKit::ToastLine(e, canvas);
    Button& back = MenuUiKit::TextButton(e, canvas, "BackButton", "<  BACK", kTopLeft, {260.f, 100.f}, {160.f, -70.f},
                                         MenuUiKit::kQuiet, 44);
    back.onClick.AddBinding(pages, "getBack");
    // Off at the start, when the main page is showing. The changer gets it as `backButton`.
    back.gameObject().SetActive(false);
    p.back = &back.gameObject();

    pages.menu = {p.main};
    // The paint lists are given here as well as to the tab component, so both components hold
    // pointers to the same two areas.
    pages.carChoosing = {p.garage, p.next, p.paint[0], p.paint[1]};
    pages.raceChoosing = {p.races};
    pages.backButton = p.back;
    pages.appSettings = &shell;
    pages.menuCamera = &camera;
    pages.menuScrollChanger = tabs;
    shell.menuCanvas = p.main;
    shell.settingsCanvas = p.settings;
    SceneKit::GraphicsParts(e, shell);

    changer.AddComponent<KeyButton>([&](KeyButton& k) {
        k.keys = {"escape"};
        // Escape is tied to three buttons: the corner one and the BACK of the settings and
        // achievements pages. The last two are found by child name, so renaming either breaks this
        // lookup.
        k.buttons = {&back, p.settings->transform().Find("BACK")->gameObject().GetComponent<Button>(),
                     achievements.transform().Find("BACK")->gameObject().GetComponent<Button>()};
    });
}

} // namespace tv
