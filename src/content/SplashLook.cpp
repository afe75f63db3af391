/*
 * Draws the splash from the state of its animators: Update reads which state the intro is in and
 * which text animators are enabled, adds the frame time to a matching clock, and derives positions
 * and alphas from those clocks. The clocks only grow, so a fade never runs backwards.
 */
#include "content/SplashLook.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(SplashLook)

void SplashLook::Reflect(TypeBuilder<SplashLook>& b) {
    b.Field("animator", &SplashLook::animator)
        .Field("textAnimator", &SplashLook::textAnimator)
        .Field("textAnimator8", &SplashLook::textAnimator8)
        .Field("title", &SplashLook::title)
        .Field("prompt", &SplashLook::prompt)
        .Field("car", &SplashLook::car)
        .Field("line1", &SplashLook::line1)
        .Field("line8", &SplashLook::line8);
}

namespace {
// Callers may pass values outside 0..1 and a missing text; only the alpha changes.
void Fade(Text* text, float alpha) {
    if (text) text->color.a = std::clamp(alpha, 0.f, 1.f);
}
} // namespace

void SplashLook::Update() {
    const double dt = time().deltaTime;
    Animator* intro = animator.get();
    // Hide counts as running too, so the streak keeps moving while the title fades.
    const bool running = intro && (intro->IsInState("Run") || intro->IsInState("Hide"));
    const bool hiding = intro && intro->IsInState("Hide");
    if (running) runTime_ += dt;
    if (hiding) hideTime_ += dt;
    if (GameObject* streak = car.get()) {
        streak->SetActive(running);
        // The sweep covers 2200 units at 900 per second, then wraps: at 1 s x is -200, and after
        // about 2.4 s it is back at -1100.
        if (auto rect = streak->GetComponent<RectTransform>())
            rect->anchoredPosition.x = static_cast<float>(-1100.0 + std::fmod(runTime_ * 900.0, 2200.0));
    }
    // The prompt breathes until the intro hides it.
    Fade(prompt.get(), hiding ? 0.f : static_cast<float>(0.55 + 0.45 * std::sin(runTime_ * 4.0 + time().time * 3.0)));
    // Half faded 0.4 s into Hide, gone at 0.8 s.
    Fade(title.get(), 1.f - static_cast<float>(hideTime_ / 0.8));
    if (Animator* a = textAnimator.get(); a && a->enabled()) line1Time_ += dt;
    if (Animator* a = textAnimator8.get(); a && a->enabled()) line8Time_ += dt;
    Fade(line1.get(), static_cast<float>(line1Time_ / 0.6));
    // Starts 0.8 s late: the negative alpha is clamped to 0 until then, and the line is full at
    // 1.4 s.
    Fade(line8.get(), static_cast<float>((line8Time_ - 0.8) / 0.6));
}

} // namespace tv
