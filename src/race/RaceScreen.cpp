/*
 * Builds the race screen in code: the driving panel, the nitro gauge and panels, the pause menu
 * and the photo-mode UI, all wired to components placed on the camera and the photo canvas.
 * Objects are created before the components that refer to them, and the pause controller before
 * the buttons that call it. At run time the buttons drive that controller, which switches the
 * canvases and hands the camera between chase and orbit. Build returns the empty nitro panel to
 * its caller.
 */
#include "race/RaceScreen.h"

#include <string>

#include "controls/MenuCamera.h"
#include "controls/TouchControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/PauseSelector.h"
#include "race/RaceUiKit.h"
#include "race/PhotoMode.h"
#include "race/VehicleHud.h"
#include "race/boostbar.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

const Color kPanel{0.05f, 0.06f, 0.08f, 0.55f};
const Color kButton{1.f, 1.f, 1.f, 0.35f};
const Color kButtonPressed{1.f, 1.f, 1.f, 0.7f};
const Color kGaugeBack{1.f, 1.f, 1.f, 0.15f};
const Color kNitroHeat{1.f, 0.45f, 0.1f, 0.9f};
const Color kRev{0.95f, 0.8f, 0.2f, 0.9f};
const Color kBackdrop{0.f, 0.f, 0.f, 0.6f};

// Anchors are fractions of the parent with y pointing up, so (0, 1) is the top left corner and (1,
// 0) the bottom right.
const Vector2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kBottomRight{1.f, 0.f}, kBottom{0.5f, 0.f},
    kCentre{0.5f, 0.5f}, kLeft{0.f, 0.5f};

// Makes a button whose click calls `method` on `target`. The method is looked up by its string
// name, so renaming one in a target class needs the same change in the calls below; the compiler
// will not notice a mismatch.
GameObject& LabelledButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                           const Vector2& anchor, const Vector2& size, const Vector2& position, Component& target,
                           const std::string& method) {
    GameObject& go = Kit::Node(e, parent, name, anchor, size, position);
    go.AddComponent<Image>().color = kButton;
    go.AddComponent<Button>().onClick.AddBinding(target, method);
    GameObject& caption = Kit::Node(e, go, "Label", kCentre, size, Vector2(0.f));
    auto& t = caption.AddComponent<Text>();
    t.text = label;
    // The caption scales with the button's height and the cast drops the fraction: a height of 110
    // gives 49.5, so size 49.
    t.fontSize = static_cast<int>(size.y * 0.45f);
    t.bold = true;
    // The caption covers the whole button, so it must let touches through to the button beneath.
    t.raycastTarget = false;
    return go;
}

/// A hold-to-move control of the orbit camera: `method` gets true while held.
GameObject& HoldButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                       const Vector2& position, MenuCamera& orbit, const std::string& method) {
    const Vector2 size{120.f, 120.f};
    GameObject& go = Kit::Node(e, parent, name, kLeft, size, position);
    go.AddComponent<Image>().color = kButton;
    auto& hold = go.AddComponent<TouchControl>();
    hold.normalColor = kButton;
    hold.pressedColor = kButtonPressed;
    // Press and release call the same method with true and false. Both bindings are needed:
    // without the release one the camera would never be told that the hold has ended.
    hold.onPress.AddBinding(orbit, method, MethodArg(true));
    hold.onRelease.AddBinding(orbit, method, MethodArg(false));
    Kit::Words(e, go, "Label", label, kCentre, size, Vector2(0.f), 56);
    return go;
}

// Makes a separate root canvas for a full-screen state. It starts inactive, and PauseSelector
// later shows or hides it as a whole.
GameObject& ExtraCanvas(Engine& e, const std::string& name, int sortingOrder) {
    GameObject& go = e.CreateGameObject(name);
    go.SetLayer(Layers::kUI);
    go.AddComponent<Canvas>([&](Canvas& c) {
        c.sortingOrder = sortingOrder;
        c.screenMatchMode = ScreenMatchMode::Expand;  // as the race UI below it
    });
    go.AddComponent<RectTransform>();
    go.SetActive(false);
    return go;
}

// Builds the driving panel at the bottom of the race canvas and hands its texts and rev slider to
// VehicleHud, which is given `car` as its target vehicle.
void Hud(Engine& e, GameObject& canvasGame, GameObject* car) {
    GameObject& panel = Kit::Node(e, canvasGame, "Hud", kBottom, {520.f, 230.f}, {0.f, 135.f});
    panel.AddComponent<Image>([](Image& i) {
        i.color = kPanel;
        i.raycastTarget = false;
    });
    Text& speed = Kit::Words(e, panel, "Speed", "0", kTopLeft, {260.f, 100.f}, {150.f, -58.f}, 96);
    Kit::Words(e, panel, "SpeedUnit", "mph", kTopLeft, {120.f, 40.f}, {150.f, -128.f}, 30);
    Text& gear = Kit::Words(e, panel, "Gear", "", kTopRight, {200.f, 60.f}, {-110.f, -50.f}, 38);
    Text& steering = Kit::Words(e, panel, "SteeringMode", "", kBottom, {480.f, 40.f}, {0.f, 28.f}, 26);

    // The rev gauge: a slider for the value, a bar that shows its share of the range.
    GameObject& rev = Kit::Node(e, panel, "RevGauge", kBottom, {460.f, 26.f}, {0.f, 70.f});
    rev.AddComponent<Image>([](Image& i) {
        i.color = kGaugeBack;
        i.raycastTarget = false;
    });
    Slider& meter = rev.AddComponent<Slider>();
    // The slider only displays a value, so the player must not be able to drag it.
    meter.interactable = false;
    meter.SetMaxValue(1.f);  // the pitch target is a share of the engine speed range
    Image& revFill = Kit::Fill(e, rev, "Fill", kCentre, {460.f, 26.f}, Vector2(0.f), kRev);
    revFill.type = ImageType::Filled;
    revFill.fillMethod = FillMethod::Horizontal;
    revFill.SetFillAmount(0.f);
    // The listener runs long after this function returns, so it holds Refs and tests them before
    // use rather than capturing the local references.
    Ref<Image> fillRef = &revFill;
    Ref<Slider> meterRef = &meter;
    meter.onValueChanged.AddListener([fillRef, meterRef](float) {
        // Using the normalized value keeps the bar between empty and full even if the slider's
        // range is changed later.
        if (fillRef && meterRef) fillRef->SetFillAmount(meterRef->normalizedValue());
    });

    panel.AddComponent<VehicleHud>([&](VehicleHud& h) {
        h.targetVehicle = car;
        h.speedText = &speed;
        h.gearText = &gear;
        h.rpmMeter = &meter;
        h.propertySetterText = &steering;
    });
}

} // namespace

// Call once for a race scene, with the race canvas and the camera object already made. The
// returned panel has no content of its own; it is where the nitro control belongs, and startBoost
// reveals it.
GameObject& RaceScreen::Build(Engine& e, GameObject& canvasGame, GameObject& camera, GameObject* car) {
    Hud(e, canvasGame, car);

    // Nitro: the heat ring above the nitro control, and the two panels in the control's place.
    GameObject& gauge = Kit::Node(e, canvasGame, "BoostGauge", kBottomRight, {200.f, 200.f}, {-175.f, 840.f});
    Kit::Fill(e, gauge, "Back", kCentre, {200.f, 200.f}, Vector2(0.f), kGaugeBack);
    Image& heat = Kit::Fill(e, gauge, "Heat", kCentre, {200.f, 200.f}, Vector2(0.f), kNitroHeat);
    heat.type = ImageType::Filled;
    heat.fillMethod = FillMethod::Radial360;
    heat.fillOrigin = 0;
    heat.SetFillAmount(0.f);
    Kit::Words(e, gauge, "Caption", "HEAT", kCentre, {200.f, 60.f}, Vector2(0.f), 36);
    // The gauge component must sit on this same object: PauseSelector receives it as boostSlider
    // and looks there for a boostbar to zero after its short start delay.
    gauge.AddComponent<boostbar>()._bar = &heat;

    GameObject& charging = Kit::Node(e, canvasGame, "BoostCharging", kBottomRight, {230.f, 150.f}, {-175.f, 500.f});
    charging.AddComponent<Image>([](Image& i) {
        i.color = kPanel;
        i.raycastTarget = false;
    });
    Kit::Words(e, charging, "Label", "NITRO\nCHARGING", kCentre, {230.f, 150.f}, Vector2(0.f), 32);
    // Same anchor, size and position as the charging panel, so startBoost swaps one for the other
    // in place. It is left active here; PauseSelector's start sequence hides it.
    GameObject& active = Kit::Node(e, canvasGame, "BoostActive", kBottomRight, {230.f, 150.f}, {-175.f, 500.f});

    // Pause menu.
    GameObject& pause = ExtraCanvas(e, "PauseCanvas", 10);
    GameObject& backdrop = Kit::Node(e, pause, "Backdrop", kCentre, {0.f, 0.f}, Vector2(0.f));
    // The zero size above is only a placeholder, as stretching makes the backdrop cover the whole
    // canvas.
    backdrop.GetComponent<RectTransform>()->StretchToParent();
    backdrop.AddComponent<Image>().color = kBackdrop;
    Kit::Words(e, pause, "Title", "PAUSED", kCentre, {800.f, 140.f}, {0.f, 330.f}, 110);

    // Photo mode: the six controls on the left third, where taps never hide them.
    GameObject& photo = ExtraCanvas(e, "PhotoCanvas", 10);
    auto& orbit = camera.AddComponent<MenuCamera>();
    // The chase camera drives during the race. PauseSelector enables the orbit on entering photo
    // mode and disables it on the way back.
    orbit.SetEnabled(false);

    auto& selector = camera.AddComponent<PauseSelector>([&](PauseSelector& p) {
        p.canvasGame = &canvasGame;
        p.canvasPause = &pause;
        p.canvasPhoto = &photo;
        // The selector finds the orbit and chase cameras through this object, so it must be the
        // one that received MenuCamera above.
        p.cam = &camera;
        p.boostCharging = &charging;
        p.boostActive = &active;
        p.boostSlider = &gauge;
    });
    LabelledButton(e, canvasGame, "PauseButton", "II", kTopRight, {110.f, 110.f}, {-80.f, -80.f}, selector,
                   "pauseClick");
    const Vector2 item{520.f, 110.f};
    LabelledButton(e, pause, "Resume", "RESUME", kCentre, item, {0.f, 160.f}, selector, "resumeClick");
    LabelledButton(e, pause, "PhotoModeButton", "PHOTO MODE", kCentre, item, {0.f, 30.f}, selector,
                   "photomodeClick");
    LabelledButton(e, pause, "RestartRace", "RESTART", kCentre, item, {0.f, -100.f}, selector, "restartClick");
    LabelledButton(e, pause, "BackToMenu", "MENU", kCentre, item, {0.f, -230.f}, selector, "menuClick");

    // Placed on the canvas itself, not on a child: taking a photo hides the children, while this
    // object has to stay active to bring them back. As the canvas starts inactive, taps are
    // handled only while photo mode is showing.
    auto& photoMode = photo.AddComponent<PhotoMode>();
    photoMode.backButton =
        &LabelledButton(e, photo, "Back", "BACK", kTopLeft, {220.f, 100.f}, {150.f, -90.f}, selector,
                        "photomodeBackClick");
    photoMode.topButton = &HoldButton(e, photo, "Up", "^", {260.f, 150.f}, orbit, "goTopV");
    photoMode.leftButton = &HoldButton(e, photo, "Left", "<", {120.f, 10.f}, orbit, "goLeftV");
    // Resetting is a single action, so this is a click button, unlike the four hold controls
    // around it.
    photoMode.refreshButton = &LabelledButton(e, photo, "Refresh", "O", kLeft, {120.f, 120.f}, {260.f, 10.f}, orbit,
                                              "refreshCam");
    photoMode.rightButton = &HoldButton(e, photo, "Right", ">", {400.f, 10.f}, orbit, "goRightV");
    photoMode.downButton = &HoldButton(e, photo, "Down", "v", {260.f, -130.f}, orbit, "goDownV");
    // Not assigned to one of PhotoMode's six controls, so a tap that clears the others leaves it
    // in reach. It is still a child of the canvas, so it is hidden while the picture is taken.
    LabelledButton(e, photo, "TakePhoto", "PHOTO", {0.f, 0.f}, {220.f, 100.f}, {150.f, 90.f}, photoMode,
                   "takePhoto");
    return active;
}

} // namespace tv
