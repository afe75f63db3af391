#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Tags.h"
#include "shell/RaceClock.h"
#include "shell/SceneFlow.h"

namespace tv {

class Camera;
class Engine;
class Light;
class PostProcess;
class PreferenceStore;
class RendererFeature;
class Slider;
class Text;

/// The application shell of a scene: the navigation between scenes (through the loading
/// scene, with the target and the game mode in the preferences), the smoothed frame time,
/// dynamic resolution, the race clock and the debug text. One per scene that needs it; it
/// does not outlive its scene. The operations and fields keep their names here, where scenes
/// bind them; the work behind them is done by ShellNavigation, FrameTiming,
/// DynamicResolution, RaceClock and DebugText.
class AppSettings : public Component {
    TV_COMPONENT(AppSettings, Component)
public:
    static void Reflect(TypeBuilder<AppSettings>& b);

    /// The loading scene every menu-to-drive change goes through.
    static constexpr const char* kLoadingScenePath = SceneFlow::kLoadingScenePath;
    /// Tag of the scene's main camera.
    static constexpr const char* kMainCameraTag = tags::kMainCamera;
    /// Game seconds after a load before the race clock runs (the start countdown).
    static constexpr double kClockDelay = RaceClock::kClockDelay;

    /// Class-wide values of one engine.
    struct Shared {
        /// The most recently enabled instance (null once it is destroyed).
        Ref<AppSettings> Instance;
        /// The scene's main camera (the Camera on the object tagged "MainCamera"), captured
        /// on enable; the per-frame work is skipped while it is null.
        Ref<Camera> MainCamera;
        /// Set by the race countdown at "GO"; never cleared during a run (a scene load keeps
        /// it). Gates the race clock.
        bool isStarted = false;
        /// A scene load lets go of the instance and the camera and keeps isStarted.
        void ResetForSceneLoad() {
            Instance.reset();
            MainCamera.reset();
        }
    };
    static Shared& shared(Engine& engine);
    static Ref<AppSettings>& Instance(Engine& e) { return shared(e).Instance; }
    static Ref<Camera>& MainCamera(Engine& e) { return shared(e).MainCamera; }
    static bool& isStarted(Engine& e) { return shared(e).isStarted; }
    /// Once per process, before the first scene: no online room outlives the process, so a
    /// stored "isMultiplayer" 1 from an earlier run is set back to 0.
    static void StartProcess(PreferenceStore& prefs);
    /// Before the first scene is built (its parts read the step length as they are made):
    /// a stored "Framerate" 30 gives a physics step of 0.032 s, 60 gives 0.02 s.
    static void ApplyStoredPhysicsStep(Engine& engine);
    /// The stored "Antialising" as the settings read it: a value that is not finite or lies
    /// beyond the int range counts as 0.0 (converting it would be undefined).
    static float StoredAntialising(const PreferenceStore& prefs);

    /// The menu's main page and the settings page (scene data).
    Ref<GameObject> menuCanvas;
    Ref<GameObject> settingsCanvas;

    /// Smoothed frame time, seconds >= 0 (0 until the first frame with a main camera).
    float deltaTime = 0.f;
    /// Dynamic resolution on or off.
    bool variableResolution = false;
    /// Share of the scaling given to height versus width, 0..1 (0.5 = both axes alike).
    float axisBias = 0.5f;
    /// Lower bound of the dynamic scale, 0..1.
    float minScale = 0.5f;
    /// Current dynamic scale, minScale..1.
    float currentDynamicScale = 1.f;
    /// Render scale last chosen from the "Resolution" setting, 0.25..2.
    float maxScale = 1.f;
    /// The race clock: minutes, seconds and hundredths (two digits each).
    Ref<Text> timerTextMin;
    Ref<Text> timerTextSec;
    Ref<Text> timerTextMilis;
    /// Shows the debug text (optional).
    Ref<Text> textUI;
    /// Last assembled debug text.
    std::string textDebugWindow;
    /// Debug lines of the render-scale and shadow levels ("\nResolution: High",
    /// "\nShadows: Off"), written when the graphics settings are applied; empty until then.
    std::string resolution;
    std::string shadows;
    /// The one-time graphics application (antialiasing, quality level, bloom, flare and
    /// blur) has run; givePermisionToChange(false) lets it run again at the next camera render.
    bool isChanged = false;
    /// Scene parts the graphics settings switch (each optional).
    Ref<PostProcess> postProcess;
    Ref<RendererFeature> feature;
    /// `feature` once it is known to be the motion-blur kind; null before.
    Ref<RendererFeature> blitFeature;
    Ref<Light> light;
    Ref<GameObject> flare;
    /// Antialiasing slider, positions 0..3.
    Ref<Slider> antialisingSlider;
    /// Shows the signed-in player's name (optional).
    Ref<Text> userNameText;
    /// The achievements overlay that showAchievments opens (optional).
    Ref<GameObject> achievementsScreen;

    /// One field of the race clock for `time` seconds, at least two digits: type 0 whole
    /// minutes, 1 seconds within the minute, 2 hundredths ("100" shows as "99"); any other
    /// type gives "".
    static std::string FormatTime(float time, int type);
    /// Width and height factors of the scalable buffers for a dynamic scale and axis bias.
    static Vector2 DynamicResolutionFactors(float dynamicScale, float axisBias);

    // Navigation, bound to buttons. Every load through the loading scene first sets the
    // time scale back to 1 and writes the preferences the next scenes read.
    void toMenu();
    void toRaceChoosing();
    void toCarChoosing();
    void toGame();
    void toFreeride();
    void toMultiplayer();
    void toRestart();
    /// Writes "GameType": 1 single-player drive, 2 online.
    void setGameType(int gameType);
    /// Loads the scene one build index below the active one directly.
    void goToPreviousScene();
    void toSettings();
    void backFromSettings();
    void givePermisionToChange(bool permision);
    /// Unlocks achievement 0, 1 or 2 (progress 100); any other number does nothing.
    void setAchievment(int i);
    /// Opens the achievements overlay.
    void showAchievments();
    /// Bound to the antialiasing slider's change: stores its value and sets the main camera.
    void AntialisingValueChangeCheck();

    /// Captures Instance and MainCamera.
    void Initialize();
    /// Per-camera handler, run before each camera renders: assembles the debug text.
    void SetRenderScale(Component& camera);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CaptureMainCamera();
    void ShowPage(const Ref<GameObject>& page, const char* field, bool shown);

    /// Handle of the before-camera-render hook while enabled; 0 when none.
    int renderHook_ = 0;
    void RemoveRenderHook();
    /// The services' start-up and sign-in of the first frame.
    void StartServices();
    /// The frame-rate set-up of the first frame.
    void StartFrameRate();
    void ApplyResolution();
    void ApplyShadows();
    void ApplyOnce();
    void FollowEffects();
};

} // namespace tv
