#pragma once

#include "platform/core/Component.h"

namespace tv {

class Animator;
class Text;

/// What the splash's animators look like on screen: in "Run" a car streaks across under
/// the title, in "Hide" the title and the prompt fade out; each text animator, once on,
/// brings its line of text in.
class SplashLook : public Component {
    TV_COMPONENT(SplashLook, Component)
public:
    static void Reflect(TypeBuilder<SplashLook>& b);

    Ref<Animator> animator;
    Ref<Animator> textAnimator;
    Ref<Animator> textAnimator8;
    Ref<Text> title;
    Ref<Text> prompt;
    /// The streaking car, a UI element moved across the screen.
    Ref<GameObject> car;
    Ref<Text> line1;
    Ref<Text> line8;

    void Update() override;

private:
    double runTime_ = 0.0;
    double hideTime_ = 0.0;
    double line1Time_ = 0.0;
    double line8Time_ = 0.0;
};

} // namespace tv
