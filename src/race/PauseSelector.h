#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/NitroGauge.h"

namespace tv {

class Animator;
class AudioSource;

/// The race's pause controller: freezes game time, mutes the scene's sounds and swaps the
/// race UI for the pause menu; from there it opens photo mode, where the world almost stands
/// still and the camera orbits the car. It also owns the switch from the nitro-charging panel
/// to the nitro control. Sits on "Main Camera", where the gamepad pause action finds it.
class PauseSelector : public Component, public NitroPanel {
    TV_COMPONENT(PauseSelector, Component)
public:
    static void Reflect(TypeBuilder<PauseSelector>& b);

    /// Game time scales of the states.
    static constexpr double kRacingTimeScale = 1.0;
    static constexpr double kPausedTimeScale = 0.0;
    static constexpr double kPhotoTimeScale = 0.0001;
    /// Game seconds after the first frame before the nitro panels are set up.
    static constexpr double kNitroPanelDelay = 0.01;
    /// The camera's own sound keeps playing through a pause.
    static constexpr const char* kCameraName = "Main Camera";
    /// Sources whose object name contains this stay muted after a pause (nitro sounds).
    static constexpr const char* kNitroSoundMark = "NOS";

    /// Class-wide values of one engine; cleared when a scene loads.
    struct Shared {
        /// The game is paused.
        bool isPaused = false;
    };
    static bool& isPaused(Engine& engine);

    /// The race UI, the pause menu and the photo-mode UI.
    Ref<GameObject> canvasGame;
    Ref<GameObject> canvasPause;
    Ref<GameObject> canvasPhoto;
    /// The main camera object, carrying the chase camera and the orbit camera.
    Ref<GameObject> cam;
    /// The sound sources muted by the last pause.
    std::vector<Ref<AudioSource>> allAudioSources;
    /// Button animations put back to their first pose on resume and on entering photo mode.
    Ref<Animator> resumeAnimator;
    Ref<Animator> photomodeAnimator;
    /// Nitro panels: shown while the nitro charges, and the one with the nitro control.
    Ref<GameObject> boostCharging;
    Ref<GameObject> boostActive;
    /// The object carrying the nitro gauge.
    Ref<GameObject> boostSlider;

    /// From photo mode this leaves photo mode instead (back to the pause menu).
    void pauseClick();
    void resumeClick();
    void photomodeClick();
    void photomodeBackClick();
    /// Swaps the charging panel for the nitro control.
    void startBoost() override;
    /// The pause menu's restart control: the time runs again and the current scene loads
    /// afresh (a new race, or free ride from its spawn).
    void restartClick();
    /// Back to the menu; the menu scene does not exist yet, so this only says so.
    void menuClick();

    /// True when a source named `objectName` gets its sound back on resume.
    static bool ResumesSound(const std::string& objectName);

    void Start() override;

private:
    void SetOrbitCamera(bool orbit) const;
    /// Pauses (or lets go of) the scene's AudioListener.
    void HoldListener(bool held);
    Sequence waitForNitro();
};

} // namespace tv
