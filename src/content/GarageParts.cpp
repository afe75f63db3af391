/*
 * Puts together the garage set from boxes, a cylinder, lights and UI nodes, and hands references
 * to the caller so menus can be wired to them. `Stand` lays the ground and the named spawn point,
 * and `Camera` looks at that same spot through `kCarSpot`. `RowTemplate` makes a hidden sample
 * row, which `PaintList` and the menu's own lists take as their `item`. Objects belong to the
 * engine's scene, so the references returned here carry no ownership.
 */
#include "content/GarageParts.h"

#include "content/SceneKit.h"
#include "controls/MenuCamera.h"
#include "platform/render/Camera.h"
#include "menus/CarColorScrollList.h"
#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"

namespace tv {

GameObject& GarageParts::Stand(Engine& e, const std::string& pivotName) {
    // Height 1 centred at -0.5 puts the floor's top at y 0; the wall, 12 high and centred at 6,
    // rises from that same level.
    SceneKit::StaticBox(e, "Floor", Vector3(0.f, -0.5f, 0.f), Vector3(40.f, 1.f, 40.f), Color{0.16f, 0.17f, 0.2f, 1.f});
    SceneKit::StaticBox(e, "BackWall", Vector3(0.f, 6.f, 14.f), Vector3(40.f, 12.f, 1.f), Color{0.1f, 0.11f, 0.14f, 1.f});
    GameObject& stand = e.CreateGameObject("CarStand");
    GameObject& top = e.CreateGameObject("Turntable", &stand.transform());
    // Centred at 0.1 with a height of 0.2, the turntable spans y 0 to 0.2, so `kCarSpot` at 1.2
    // starts the car one metre above its top.
    top.transform().SetLocalPosition(Vector3(0.f, 0.1f, 0.f));
    SceneKit::AddMesh(top, MeshBuilder::Cylinder(3.2f, 0.2f, 48), Color{0.32f, 0.34f, 0.4f, 1.f}, false);
    top.AddComponent<BoxCollider>().SetSize(Vector3(6.f, 0.2f, 6.f));
    GameObject& pivot = e.CreateGameObject(pivotName, &stand.transform());
    pivot.transform().SetLocalPosition(Vector3(0.f, 0.9f, 0.f));
    GameObject& sun = e.CreateGameObject("Sun");
    sun.transform().SetEulerAngles(Vector3(55.f, -40.f, 0.f));
    sun.AddComponent<Light>();
    GameObject& spot = e.CreateGameObject("SpawnPointCar");
    // A root object, not a child of the stand. The menu's car picker finds it by the name
    // "SpawnPointCar", so the name must stay.
    spot.transform().SetPosition(kCarSpot);
    return spot;
}

MenuCamera& GarageParts::Camera(Engine& e, bool carChoosing) {
    GameObject& view = SceneKit::SunAndCamera(e, Vector3(-5.f, 2.5f, -5.f), kCarSpot);
    view.GetComponent<tv::Camera>()->clearColor = Color{0.05f, 0.06f, 0.09f, 1.f};
    GameObject& original = e.CreateGameObject("Original Camera", &view.transform());
    return view.AddComponent<MenuCamera>([&](MenuCamera& m) {
        m.isCarChoosing = carChoosing;
        m.originalCamera = &original;
    });
}

GameObject& GarageParts::RowTemplate(Engine& e, GameObject& parent, const Vector2& size, int fontSize) {
    GameObject& row = RaceUiKit::Node(e, parent, "RowTemplate", Vector2(0.5f), size, Vector2(0.f));
    Image& background = row.AddComponent<Image>();
    Button& button = row.AddComponent<Button>();
    Text& caption = RaceUiKit::Words(e, row, "Text", "", Vector2(0.5f), size, Vector2(0.f), fontSize);
    // Starts with zero width and zero alpha, so the picture shows nothing until both are changed.
    Image& picture = RaceUiKit::Fill(e, row, "Image", {0.f, 0.5f}, {0.f, 0.f}, Vector2(0.f), Color{1.f, 1.f, 1.f, 0.f});
    Image& badge = RaceUiKit::Fill(e, row, "CameraAd", {1.f, 1.f}, {44.f, 44.f}, {-28.f, -28.f}, Color{1.f, 0.8f, 0.2f, 1.f});
    RaceUiKit::Words(e, badge.gameObject(), "Label", "AD", Vector2(0.5f), {44.f, 44.f}, Vector2(0.f), 22).color =
        Color{0.f, 0.f, 0.f, 1.f};
    badge.gameObject().SetActive(false);
    row.AddComponent<ItemDetails>([&](ItemDetails& d) {
        d.text = &caption;
        d.image = &picture;
        d.background = &background;
        d.button = &button;
        d.camera_ad = &badge;
    });
    // Switched off last, after `ItemDetails` has its references.
    row.SetActive(false);
    return row;
}

void GarageParts::QuietCountdown(Engine& e, GameObject& canvas) {
    for (const char* name : {"Countdown", "TimeCharging"})
        RaceUiKit::Words(e, canvas, name, "", Vector2(0.5f), Vector2(10.f), Vector2(0.f), 10).color.a = 0.f;
}

CarColorScrollList& GarageParts::PaintList(Engine& e, GameObject& parent, const std::string& name,
                                           const Vector2& anchor, const Vector2& position) {
    GameObject& list = RaceUiKit::Node(e, parent, name, anchor, {kRowSize.x, 800.f}, position);
    GameObject& spawn = RaceUiKit::Node(e, list, "SpawnPoint", {0.5f, 1.f}, Vector2(0.f), {0.f, -260.f});
    GameObject& row = RowTemplate(e, list, kRowSize, 52);
    auto& picker = list.AddComponent<CarColorScrollList>([&](CarColorScrollList& p) {
        p.SpawnPoint = &spawn;
        p.item = &row;
        p.content = list.GetComponent<RectTransform>();
        // `numberOfItems` and the length of `itemNames` are set separately; change them together.
        p.numberOfItems = 3;
        p.itemNames = {"Paint 0", "Paint 1", "Paint 2"};
    });
    return picker;
}

} // namespace tv
