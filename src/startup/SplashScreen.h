#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace tv {

class Animator;
class AudioSource;
class Slider;
struct AsyncLoad;

/// The start-up scene's intro: the first tap plays a sound and starts the "run" animation,
/// the second hides the intro with a voiced clip and, 3 s later, loads the menu scene in the
/// background while the progress bar fills. Later taps change nothing.
class SplashScreen : public Component {
    TV_COMPONENT(SplashScreen, Component)
public:
    static void Reflect(TypeBuilder<SplashScreen>& b);

    /// Scene the intro leads to.
    static constexpr const char* kMenuScene = "Menu";
    /// Game seconds between the second tap and the start of the menu load.
    static constexpr double kLoadDelay = 3.0;

    /// Clip (by name in the engine's clip bank) of the first tap.
    std::string kurwa;
    /// Clip of the second tap.
    std::string speech;
    /// The sound source on this object (taken at Start).
    Ref<AudioSource> audioSource;
    /// The intro's animator, with the triggers "run" and "hide".
    Ref<Animator> animator;
    /// The two animators of the intro texts, switched on at the second tap.
    Ref<Animator> textAnimator;
    Ref<Animator> textAnimator8;
    /// Taps so far, >= 0.
    int kurwameter = 0;
    /// The menu's background load; null until it starts.
    std::shared_ptr<AsyncLoad> loadingOp;
    /// The progress bar, hidden until the load starts.
    Ref<Slider> slider;

    /// One tap of the intro's tap target.
    void oKurwa();

    void Start() override;
    void Update() override;

private:
    Sequence loadMenu();
    void PlayClip(const std::string& name);
};

} // namespace tv
