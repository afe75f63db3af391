/*
 * Builds a demo scene in one pass: a world of boxes with a light and a camera, then a canvas with
 * a panel of widgets and a separate toast. Small helpers make the boxes, the anchored UI elements
 * and the texts. The widgets know nothing of each other until two listeners at the end join them:
 * the slider's sets the sound's volume, and the button's plays that sound and raises the toast.
 * The starting volume is set on the sound first, and the value text and the slider take it from
 * there.
 */
#include "content/DemoScene.h"

#include <memory>
#include <string>

#include "content/TestScene.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"

namespace tv {

namespace {

// One size feeds both the mesh and the collider, so a box collides where it is drawn. No Rigidbody
// is added here: physics does not move a box unless the caller adds one to the returned object.
GameObject& Box(Engine& engine, const char* name, const Vector3& position, const Vector3& size, const Color& color) {
    GameObject& go = engine.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(MeshBuilder::Box(size));
    go.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>(name, color));
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

/// A UI element under `parent`, anchored at `anchor` of the parent with its pivot there too.
RectTransform& Element(Engine& engine, const char* name, GameObject& parent, Vector2 anchor, Vector2 size,
                       Vector2 position) {
    GameObject& go = engine.CreateGameObject(name, &parent.transform());
    auto& rt = go.AddComponent<RectTransform>();
    // With the pivot at the anchor, `position` is the gap between matching points of parent and
    // element. The panel's anchor {1, 1} and position {-40, -40} put its top right corner 40 units
    // left of and 40 below the canvas's.
    rt.pivot = anchor;
    rt.SetAnchoredRect(anchor, size, position);
    return rt;
}

Text& Label(GameObject& go, const std::string& text, int size, TextAnchor alignment, const Color& color) {
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = alignment;
    t.color = color;
    // Texts let the pointer through, so a press on the button's caption reaches the button under
    // it.
    t.raycastTarget = false;
    return t;
}

// Shared by the first label and the slider's listener, so both read alike: 0.75 gives "Volume
// 0.75".
std::string VolumeText(float v) { return "Volume " + FormatNumber(v, "0.00"); }

} // namespace

void DemoScene::Build(Engine& engine) {
    // ---- the world ----
    GameObject& ground = Box(engine, "Ground", {0.f, -0.25f, 0.f}, {200.f, 0.5f, 200.f}, {0.55f, 0.6f, 0.5f, 1.f});
    // Centre y -0.25 with height 0.5 puts the ground's top at y = 0. The standing boxes have their
    // centre at half their height, 0.75 for the red box of 1.5, so they rest on it.
    ground.GetComponent<MeshRenderer>()->castShadows = false;
    Box(engine, "Red Box", {0.f, 0.75f, 0.f}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.08f, 0.06f, 1.f});
    Box(engine, "Blue Box", {-3.f, 0.5f, 1.5f}, {1.f, 1.f, 1.f}, {0.15f, 0.3f, 0.85f, 1.f});
    GameObject& tower = Box(engine, "Tower", {3.2f, 1.25f, 2.f}, {1.f, 2.5f, 1.f}, {0.9f, 0.8f, 0.3f, 1.f});
    tower.AddComponent<Spinner>([](Spinner& s) { s.degreesPerSecond = 30.f; });
    // Starts above the red box, whose top is at y = 1.5, but off its centre and tilted, so it
    // lands unevenly instead of flat.
    GameObject& crate = Box(engine, "Falling Crate", {-0.4f, 5.f, 0.3f}, {0.7f, 0.7f, 0.7f}, {0.75f, 0.5f, 0.25f, 1.f});
    crate.transform().SetEulerAngles({20.f, 30.f, 10.f});
    // The crate is the one box with a Rigidbody, so it falls while the others act as obstacles.
    crate.AddComponent<Rigidbody>().SetMass(20.f);

    GameObject& sun = engine.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50.f, -40.f, 0.f});
    sun.AddComponent<Light>([](Light& l) {
        l.intensity = 1.1f;
        l.shadowStrength = 0.85f;
    });

    GameObject& view = engine.CreateGameObject("Main Camera");
    view.SetTag(tags::kMainCamera);
    view.transform().SetPosition({0.f, 4.5f, -9.f});
    // The direction is worked out from the camera's current position, so that must be set first.
    // From 4.5 high and 9 back to a point 0.8 high, the view tips down by about 22 degrees.
    view.transform().LookAt({0.f, 0.8f, 0.f});
    view.AddComponent<Camera>();
    view.AddComponent<AudioListener>();

    // ---- the UI ----
    engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvasObject = engine.CreateGameObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();

    const Color white{1.f, 1.f, 1.f, 1.f};
    // Top right, clear of the debug overlay's corner.
    RectTransform& panel = Element(engine, "Panel", canvasObject, {1.f, 1.f}, {640.f, 520.f}, {-40.f, -40.f});
    panel.gameObject().AddComponent<Image>().color = {0.05f, 0.07f, 0.1f, 0.72f};
    GameObject& panelObject = panel.gameObject();

    Label(Element(engine, "Title", panelObject, {0.f, 1.f}, {600.f, 70.f}, {28.f, -20.f}).gameObject(),
          "Torvane platform demo", 44, TextAnchor::MiddleLeft, white)
        .bold = true;

    RectTransform& button = Element(engine, "Button", panelObject, {0.f, 1.f}, {300.f, 90.f}, {28.f, -120.f});
    // The image gives the button an area to hit, as its caption takes no raycasts.
    button.gameObject().AddComponent<Image>().color = {0.95f, 0.55f, 0.1f, 1.f};
    auto& buttonWidget = button.gameObject().AddComponent<Button>();
    GameObject& buttonLabel = engine.CreateGameObject("Label", &button.transform());
    buttonLabel.AddComponent<RectTransform>().StretchToParent();
    Label(buttonLabel, "Play sound", 38, TextAnchor::MiddleCenter, white);

    // playOnAwake is turned off as the component is created, so the beep waits for a click.
    auto& sound = button.gameObject().AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    const AudioClipBank* bank = engine.GetModule<AudioClipBank>();
    sound.clip = bank ? bank->Find(ClipSynth::kBeepCountdown) : nullptr;
    // Covers a missing bank and a bank without this clip alike.
    if (!sound.clip) sound.clip = ClipSynth::Beep(880.f, 0.15f);
    // The one place where the starting volume is chosen; it must be set before the value text and
    // the slider read it back below.
    sound.volume = 0.75f;

    RectTransform& sliderRect = Element(engine, "Slider", panelObject, {0.f, 1.f}, {420.f, 36.f}, {28.f, -260.f});
    sliderRect.gameObject().AddComponent<Image>().color = {0.25f, 0.27f, 0.3f, 1.f};
    auto& slider = sliderRect.gameObject().AddComponent<Slider>();
    GameObject& fillObject = engine.CreateGameObject("Fill", &sliderRect.transform());
    fillObject.AddComponent<RectTransform>().StretchToParent();
    auto& fill = fillObject.AddComponent<Image>();
    fill.color = {0.3f, 0.75f, 0.95f, 1.f};
    // A filled image draws just the share given by its fill amount, so 0.75 shows three quarters
    // of the bar. The slider is given no reference to this image: the listener below keeps the two
    // in step.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    // The fill is stretched over the whole slider, so it must let the pointer through for drags to
    // reach the slider.
    fill.raycastTarget = false;

    RectTransform& gaugeRect = Element(engine, "Gauge", panelObject, {0.f, 1.f}, {130.f, 130.f}, {480.f, -220.f});
    auto& gauge = gaugeRect.gameObject().AddComponent<Image>();
    gauge.color = {0.3f, 0.95f, 0.5f, 1.f};
    gauge.type = ImageType::Filled;
    gauge.fillMethod = FillMethod::Radial360;
    gauge.fillOrigin = 2;
    gauge.raycastTarget = false;

    Text& value = Label(Element(engine, "Value", panelObject, {0.f, 1.f}, {420.f, 60.f}, {28.f, -310.f}).gameObject(),
                        VolumeText(sound.volume), 34, TextAnchor::MiddleLeft, white);
    // The hint ends 510 units below the panel's top (390 + 120), just inside the panel's height of
    // 520.
    Label(Element(engine, "Hint", panelObject, {0.f, 1.f}, {590.f, 120.f}, {28.f, -390.f}).gameObject(),
          "Click the button, drag the slider. F3 shows frame times, F12 saves a screenshot.", 26,
          TextAnchor::UpperLeft, {0.8f, 0.85f, 0.9f, 1.f});

    RectTransform& toastRect = Element(engine, "Toast", canvasObject, {0.5f, 0.f}, {900.f, 80.f}, {0.f, 60.f});
    Text& toastText = Label(toastRect.gameObject(), "", 40, TextAnchor::MiddleCenter, {1.f, 0.95f, 0.6f, 1.f});
    toastText.SetEnabled(false);
    auto& toast = toastRect.gameObject().AddComponent<Toast>([&](Toast& t) { t.label = &toastText; });

    // The slider sets the button's volume; the text and the gauge show it.
    const Ref<AudioSource> soundRef = &sound;
    // The listeners run after Build has returned, so they capture copies of these handles;
    // capturing the locals by reference would leave them dangling.
    const Ref<Text> valueRef = &value;
    const Ref<Image> fillRef = &fill, gaugeRef = &gauge;
    slider.onValueChanged.AddListener([soundRef, valueRef, fillRef, gaugeRef](float v) {
        soundRef->volume = v;
        valueRef->SetText(VolumeText(v));
        fillRef->SetFillAmount(v);
        gaugeRef->SetFillAmount(v);
    });
    // Comes after AddListener, so a change raised here finds the listener in place to bring the
    // fill and the gauge to 0.75 too.
    slider.SetValue(sound.volume);
    const Ref<Toast> toastRef = &toast;
    // The volume is read at the moment of the click, so after a drag to 0.4 the toast says "Beep!
    // at volume 0.40".
    buttonWidget.AddListener([soundRef, toastRef] {
        soundRef->Play();
        toastRef->Show("Beep! at volume " + FormatNumber(soundRef->volume, "0.00"));
    });
}

} // namespace tv
