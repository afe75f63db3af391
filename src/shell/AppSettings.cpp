#include "shell/AppSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RendererFeature.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/PrefKeys.h"
#include "shell/SceneFlow.h"

namespace tv {

namespace {

constexpr int kMenuScene = 1;
constexpr int kWorldScene = 2;
constexpr int kCarChoosingScene = 3;
constexpr int kRaceScene = 4;
constexpr int kSinglePlayer = 1;
constexpr int kOnline = 2;
/// Weight of the newest frame in the smoothed frame time.
constexpr float kFrameTimeSmoothing = 0.1f;

/// What the debug text says about the machine; read once, it does not change during a run.
struct ProcessorInfo {
    std::string type;
    int megahertz = 0;
};

std::string ValueAfterColon(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return {};
    const auto start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? std::string{} : line.substr(start);
}

ProcessorInfo ReadProcessorInfo() {
    ProcessorInfo info;
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line) && (info.type.empty() || info.megahertz == 0)) {
        if (info.type.empty() && line.rfind("model name", 0) == 0) {
            info.type = ValueAfterColon(line);
        } else if (info.megahertz == 0 && line.rfind("cpu MHz", 0) == 0) {
            const std::string value = ValueAfterColon(line);
            char* end = nullptr;
            const double mhz = std::strtod(value.c_str(), &end);
            if (end != value.c_str() && std::isfinite(mhz) && mhz > 0.0) info.megahertz = static_cast<int>(std::lround(mhz));
        }
    }
    if (info.type.empty()) info.type = "CPU, " + std::to_string(std::thread::hardware_concurrency()) + " threads";
    return info;
}

const ProcessorInfo& Processor() {
    static const ProcessorInfo info = ReadProcessorInfo();
    return info;
}

std::string GraphicsDeviceName(const Engine& engine) {
    const auto* pipeline = engine.GetModule<RenderPipeline>();
    return pipeline && pipeline->drawing() ? "OpenGL" : "Software";
}

std::string FrameRateText(float smoothedFrameTime) {
    const float rate = 1.f / smoothedFrameTime;
    if (std::isinf(rate)) return rate > 0.f ? "Infinity" : "-Infinity";
    if (std::isnan(rate)) return "NaN";
    return FormatNumber(rate, "F0");
}

} // namespace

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

void AppSettings::StartProcess(PreferenceStore& prefs) {
    if (prefs.GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) != 0)
        prefs.SetInt(prefkeys::kIsMultiplayer, 0);
}

std::string AppSettings::FormatTime(float time, int type) {
    switch (type) {
    case 0: return FormatNumber(static_cast<int>(time) / 60, "{0:00}");
    case 1: return FormatNumber(static_cast<int>(time) % 60, "{0:00}");
    case 2: {
        const float hundredths = std::fmod(time * 1000.f, 1000.f) / 10.f;
        std::string text = FormatNumber(hundredths, "{0:00}");
        // 99.5 and above would round up into the next second's digits.
        return text == "100" ? "99" : text;
    }
    default: return {};
    }
}

Vector2 AppSettings::DynamicResolutionFactors(float dynamicScale, float bias) {
    const float tx = math::Clamp01(2.f * (1.f - bias));
    const float ty = math::Clamp01(2.f * bias);
    return {1.f + (dynamicScale - 1.f) * tx, 1.f + (dynamicScale - 1.f) * ty};
}

// ---- lifecycle ----

void AppSettings::Initialize() {
    Instance(engine()) = this;
    CaptureMainCamera();
}

void AppSettings::CaptureMainCamera() {
    Ref<Camera>& camera = MainCamera(engine());
    camera = nullptr;
    if (GameObject* view = engine().FindWithTag(kMainCameraTag)) camera = view->GetComponent<Camera>();
}

void AppSettings::OnEnable() {
    Initialize();
    if (renderHook_ == 0)
        renderHook_ = engine().AddBeforeCameraRender([this](Component& camera) { SetRenderScale(camera); });
}

void AppSettings::Start() {
    // Objects are enabled as a scene is built, so the camera may come after this one.
    if (!MainCamera(engine())) CaptureMainCamera();
    StartServices();
    StartFrameRate();
    if (Slider* slider = antialisingSlider.get()) {
        const float stored = std::round(std::clamp(StoredAntialising(engine().prefs()), 0.f, 3.f));
        slider->SetValueWithoutNotify(stored);
    }
}

void AppSettings::OnDisable() { RemoveRenderHook(); }

void AppSettings::OnDestroy() {
    RemoveRenderHook();
    // The camera handle goes with the instance that captured it.
    Shared& s = shared(engine());
    if (s.Instance.get() == this) {
        s.Instance = nullptr;
        s.MainCamera = nullptr;
    }
}

void AppSettings::RemoveRenderHook() {
    // A scene change leaves no handler of a former scene behind.
    if (renderHook_ != 0) engine().RemoveBeforeCameraRender(renderHook_);
    renderHook_ = 0;
}

void AppSettings::Update() {
    FollowEffects();
    if (Text* debug = textUI.get()) debug->SetText(textDebugWindow);
    Camera* camera = MainCamera(engine()).get();
    if (!camera) return;

    deltaTime += (static_cast<float>(time().deltaTime) - deltaTime) * kFrameTimeSmoothing;

    if (variableResolution) {
        camera->allowDynamicResolution = true;
        if (currentDynamicScale < minScale) currentDynamicScale = minScale;
        else if (currentDynamicScale > 1.f) currentDynamicScale = 1.f;
        const Vector2 factors = DynamicResolutionFactors(currentDynamicScale, axisBias);
        if (auto* pipeline = engine().GetModule<RenderPipeline>()) pipeline->ResizeScalableBuffers(factors.x, factors.y);
    } else {
        camera->allowDynamicResolution = false;
    }

    const double sinceLoad = time().timeSinceLevelLoad;
    Text* minutes = timerTextMin.get();
    Text* seconds = timerTextSec.get();
    Text* hundredths = timerTextMilis.get();
    if (isStarted(engine()) && sinceLoad > kClockDelay && minutes && seconds && hundredths) {
        const float t = static_cast<float>(sinceLoad - kClockDelay);
        minutes->SetText(FormatTime(t, 0));
        seconds->SetText(FormatTime(t, 1));
        hundredths->SetText(FormatTime(t, 2));
    }
}

void AppSettings::SetRenderScale(Component&) {
    ApplyResolution();
    ApplyShadows();
    if (!isChanged) ApplyOnce();
    const ProcessorInfo& cpu = Processor();
    const int framerate = engine().prefs().GetInt(prefkeys::kFramerate, prefkeys::kFramerateDefault);
    textDebugWindow = "Debug Window\n" + cpu.type + " (" + std::to_string(cpu.megahertz) + ")\n" +
                      GraphicsDeviceName(engine()) + resolution + shadows + "\nFramerate: " +
                      std::to_string(framerate) + "(" + FrameRateText(deltaTime) + ")";
}

// ---- navigation ----

void AppSettings::LoadThroughLoadingScene(int buildIndex) { SceneFlow::LoadThroughLoadingScene(engine(), buildIndex); }

void AppSettings::toMenu() { LoadThroughLoadingScene(kMenuScene); }

void AppSettings::toRaceChoosing() { LoadThroughLoadingScene(kWorldScene); }

void AppSettings::toCarChoosing() { LoadThroughLoadingScene(kCarChoosingScene); }

void AppSettings::toGame() {
    engine().prefs().SetInt(prefkeys::kIsMultiplayer, 0);
    setGameType(kSinglePlayer);
    LoadThroughLoadingScene(kRaceScene);
}

void AppSettings::toFreeride() {
    engine().prefs().SetInt(prefkeys::kIsMultiplayer, 0);
    setGameType(kSinglePlayer);
    LoadThroughLoadingScene(kWorldScene);
}

void AppSettings::toMultiplayer() {
    setGameType(kOnline);
    LoadThroughLoadingScene(kWorldScene);
}

void AppSettings::toRestart() {
    setGameType(kSinglePlayer);
    LoadThroughLoadingScene(engine().activeScene().buildIndex);
}

void AppSettings::setGameType(int gameType) { engine().prefs().SetInt(prefkeys::kGameType, gameType); }

void AppSettings::goToPreviousScene() { engine().LoadScene(engine().activeScene().buildIndex - 1); }

void AppSettings::ShowPage(const Ref<GameObject>& page, const char* field, bool shown) {
    if (GameObject* go = page.get()) {
        go->SetActive(shown);
        return;
    }
    Log::error("AppSettings on '" + gameObject().name + "': " + field + " is not set; the page cannot be " +
               (shown ? "shown" : "hidden"));
}

void AppSettings::toSettings() {
    setAchievment(2);
    ShowPage(menuCanvas, "menuCanvas", false);
    ShowPage(settingsCanvas, "settingsCanvas", true);
}

void AppSettings::backFromSettings() {
    ShowPage(menuCanvas, "menuCanvas", true);
    ShowPage(settingsCanvas, "settingsCanvas", false);
}

} // namespace tv
