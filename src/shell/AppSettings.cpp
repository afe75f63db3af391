/*
 * Runs a scene's shell around state shared per engine: the current instance, the main camera and
 * the race-started flag. OnEnable publishes the instance and camera and hooks SetRenderScale in
 * before camera rendering; Start retries the camera and sets up services, frame rate and slider.
 * Each Update then smooths the frame time and drives dynamic resolution and the race clock, while
 * the render hook applies graphics settings and composes the debug text that a later Update shows.
 * OnDisable and OnDestroy undo the hook. Scene changes are passed on to ShellNavigation.
 */
#include "shell/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RendererFeature.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/DebugText.h"
#include "shell/DynamicResolution.h"
#include "shell/FrameTiming.h"
#include "shell/PrefKeys.h"
#include "shell/RaceClock.h"
#include "shell/ShellNavigation.h"

namespace tv {

TV_DEFINE_COMPONENT(AppSettings)

AppSettings::Shared& AppSettings::shared(Engine& engine) { return engine.shared().Get<Shared>(); }

void AppSettings::Reflect(TypeBuilder<AppSettings>& b) {
    b.Field("menuCanvas", &AppSettings::menuCanvas)
        .Field("settingsCanvas", &AppSettings::settingsCanvas)
        .Field("deltaTime", &AppSettings::deltaTime)
        .Field("variableResolution", &AppSettings::variableResolution)
        .Field("axisBias", &AppSettings::axisBias)
        .Field("minScale", &AppSettings::minScale)
        .Field("currentDynamicScale", &AppSettings::currentDynamicScale)
        .Field("maxScale", &AppSettings::maxScale)
        .Field("timerTextMin", &AppSettings::timerTextMin)
        .Field("timerTextSec", &AppSettings::timerTextSec)
        .Field("timerTextMilis", &AppSettings::timerTextMilis)
        .Field("textUI", &AppSettings::textUI)
        .Field("textDebugWindow", &AppSettings::textDebugWindow)
        .Field("resolution", &AppSettings::resolution)
        .Field("shadows", &AppSettings::shadows)
        .Field("isChanged", &AppSettings::isChanged)
        .Field("postProcess", &AppSettings::postProcess)
        .Field("feature", &AppSettings::feature)
        .Field("blitFeature", &AppSettings::blitFeature)
        .Field("light", &AppSettings::light)
        .Field("flare", &AppSettings::flare)
        .Field("antialisingSlider", &AppSettings::antialisingSlider)
        .Field("userNameText", &AppSettings::userNameText)
        .Field("achievementsScreen", &AppSettings::achievementsScreen)
        .Method("setAchievment", &AppSettings::setAchievment)
        .Method("showAchievments", &AppSettings::showAchievments)
        .Method("toMenu", &AppSettings::toMenu)
        .Method("toRaceChoosing", &AppSettings::toRaceChoosing)
        .Method("toCarChoosing", &AppSettings::toCarChoosing)
        .Method("toGame", &AppSettings::toGame)
        .Method("toFreeride", &AppSettings::toFreeride)
        .Method("toMultiplayer", &AppSettings::toMultiplayer)
        .Method("toRestart", &AppSettings::toRestart)
        .Method("setGameType", &AppSettings::setGameType)
        .Method("goToPreviousScene", &AppSettings::goToPreviousScene)
        .Method("toSettings", &AppSettings::toSettings)
        .Method("backFromSettings", &AppSettings::backFromSettings)
        .Method("givePermisionToChange", &AppSettings::givePermisionToChange)
        .Method("AntialisingValueChangeCheck", &AppSettings::AntialisingValueChangeCheck);
}

// Writes only when the value read is not 0, so a store that is already right is left untouched.
void AppSettings::StartProcess(PreferenceStore& prefs) {
    if (prefs.GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) != 0)
        prefs.SetInt(prefkeys::kIsMultiplayer, 0);
}

std::string AppSettings::FormatTime(float time, int type) { return RaceClock::FormatTime(time, type); }

Vector2 AppSettings::DynamicResolutionFactors(float dynamicScale, float bias) {
    return DynamicResolution::Factors(dynamicScale, bias);
}

// ---- lifecycle ----

void AppSettings::Initialize() {
    // The latest enabled instance replaces any earlier one; OnDestroy relies on this to tell
    // whether the shared handles are still its own.
    Instance(engine()) = this;
    CaptureMainCamera();
}

void AppSettings::CaptureMainCamera() {
    Ref<Camera>& camera = MainCamera(engine());
    // Cleared first, so a scene without a tagged camera ends up with none instead of keeping the
    // former one.
    camera = nullptr;
    if (GameObject* view = engine().FindWithTag(kMainCameraTag)) camera = view->GetComponent<Camera>();
}

void AppSettings::OnEnable() {
    Initialize();
    // The zero check prevents a second hook if this runs again while one is set. The handler
    // captures a bare this pointer, so it has to be removed before the component goes away.
    if (renderHook_ == 0)
        renderHook_ = engine().AddBeforeCameraRender([this](Component& camera) { SetRenderScale(camera); });
}

void AppSettings::Start() {
    // Objects are enabled as a scene is built, so the camera may come after this one.
    if (!MainCamera(engine())) CaptureMainCamera();
    StartServices();
    StartFrameRate();
    if (Slider* slider = antialisingSlider.get()) {
        // The slider has whole positions 0 to 3, so a stored 2.6 shows as 3 and a stored 7 also as
        // 3.
        const float stored = std::round(std::clamp(StoredAntialising(engine().prefs()), 0.f, 3.f));
        // Setting the value silently keeps this from counting as a change by the player, which
        // would store the value again.
        slider->SetValueWithoutNotify(stored);
    }
}

void AppSettings::OnDisable() { RemoveRenderHook(); }

void AppSettings::OnDestroy() {
    RemoveRenderHook();
    // The camera handle goes with the instance that captured it.
    Shared& s = shared(engine());
    // If a newer instance has taken over, its handles must survive the end of this one.
    if (s.Instance.get() == this) {
        s.Instance = nullptr;
        s.MainCamera = nullptr;
    }
}

void AppSettings::RemoveRenderHook() {
    // A scene change leaves no handler of a former scene behind.
    if (renderHook_ != 0) engine().RemoveBeforeCameraRender(renderHook_);
    // Zero marks the hook as gone, so the second call, from OnDestroy after OnDisable, does
    // nothing, and a later OnEnable can add a new one.
    renderHook_ = 0;
}

// Effects and debug text are handled even without a main camera; frame time, dynamic resolution
// and the clock wait until there is one.
void AppSettings::Update() {
    FollowEffects();
    if (Text* debug = textUI.get()) debug->SetText(textDebugWindow);
    Camera* camera = MainCamera(engine()).get();
    if (!camera) return;

    // The previous smoothed value goes in and the new one replaces it, so the field carries the
    // history from frame to frame.
    deltaTime = FrameTiming::Smooth(deltaTime, static_cast<float>(time().deltaTime));
    DynamicResolution::Apply(engine(), *camera, variableResolution, currentDynamicScale, minScale, axisBias);
    RaceClock::Show(isStarted(engine()), time().timeSinceLevelLoad, timerTextMin.get(), timerTextSec.get(),
                    timerTextMilis.get());
}

// Runs once per rendering camera, so several times a frame when there are several. The settings
// come before the debug text because that text includes their resolution and shadow lines.
void AppSettings::SetRenderScale(Component&) {
    ApplyResolution();
    ApplyShadows();
    // These settings are skipped while the flag is set, unlike the two steps above, which run at
    // each call.
    if (!isChanged) ApplyOnce();
    const int framerate = engine().prefs().GetInt(prefkeys::kFramerate, prefkeys::kFramerateDefault);
    textDebugWindow = DebugText::Compose(engine(), framerate, resolution, shadows, deltaTime);
}

// ---- navigation ----

void AppSettings::toMenu() { ShellNavigation::ToMenu(engine()); }
void AppSettings::toRaceChoosing() { ShellNavigation::ToRaceChoosing(engine()); }
void AppSettings::toCarChoosing() { ShellNavigation::ToCarChoosing(engine()); }
void AppSettings::toGame() { ShellNavigation::ToGame(engine()); }
void AppSettings::toFreeride() { ShellNavigation::ToFreeride(engine()); }
void AppSettings::toMultiplayer() { ShellNavigation::ToMultiplayer(engine()); }
void AppSettings::toRestart() { ShellNavigation::ToRestart(engine()); }
void AppSettings::setGameType(int gameType) { ShellNavigation::SetGameType(engine(), gameType); }
void AppSettings::goToPreviousScene() { ShellNavigation::GoToPreviousScene(engine()); }

// A missing page is logged with its field and object names and otherwise skipped, so the caller
// can still switch the other page.
void AppSettings::ShowPage(const Ref<GameObject>& page, const char* field, bool shown) {
    if (GameObject* go = page.get()) {
        go->SetActive(shown);
        return;
    }
    Log::error("AppSettings on '" + gameObject().name + "': " + field + " is not set; the page cannot be " +
               (shown ? "shown" : "hidden"));
}

// Opening the settings also unlocks achievement 2, before the pages are switched. If the menu page
// is not set, the settings page still opens.
void AppSettings::toSettings() {
    setAchievment(2);
    ShowPage(menuCanvas, "menuCanvas", false);
    ShowPage(settingsCanvas, "settingsCanvas", true);
}

// Reverses the page switch of toSettings.
void AppSettings::backFromSettings() {
    ShowPage(menuCanvas, "menuCanvas", true);
    ShowPage(settingsCanvas, "settingsCanvas", false);
}

} // namespace tv
