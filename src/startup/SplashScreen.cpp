/*
 * Runs a two-tap intro that ends in a background load of the menu. oKurwa counts taps and picks
 * the stage; the second tap starts loadMenu, which sets loadingOp after its delay. Update reads
 * that pointer to choose between filling the progress bar and keeping it hidden.
 */
#include "startup/SplashScreen.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Slider.h"

namespace tv {

TV_DEFINE_COMPONENT(SplashScreen)

void SplashScreen::Reflect(TypeBuilder<SplashScreen>& b) {
    b.Field("kurwa", &SplashScreen::kurwa)
        .Field("speech", &SplashScreen::speech)
        .Field("audioSource", &SplashScreen::audioSource)
        .Field("animator", &SplashScreen::animator)
        .Field("textAnimator", &SplashScreen::textAnimator)
        .Field("textAnimator8", &SplashScreen::textAnimator8)
        .Field("kurwameter", &SplashScreen::kurwameter)
        .Field("slider", &SplashScreen::slider)
        .Method("oKurwa", &SplashScreen::oKurwa)
        .Sequence("loadMenu", &SplashScreen::loadMenu);
}

void SplashScreen::Start() {
    audioSource = GetComponent<AudioSource>();
    if (Animator* text = textAnimator8.get()) text->SetEnabled(false);
}

void SplashScreen::PlayClip(const std::string& name) {
    AudioSource* source = audioSource.get();
    if (!source) {
        Log::error("SplashScreen on '" + gameObject().name + "': no AudioSource on the object; the intro is silent");
        return;
    }
    // Without a clip bank in the engine the source keeps the clip it already had, and that one
    // plays.
    if (const auto* bank = engine().GetModule<AudioClipBank>()) source->clip = bank->Find(name);
    source->Play();
}

void SplashScreen::oKurwa() {
    // The first test uses the count before this tap and the second the count after it. Tap one has
    // 0 and 1, so only the first block runs; tap two has 1 and 2, so only the second; from tap
    // three on neither matches.
    const int k = kurwameter;
    ++kurwameter;
    if (k == 0) {
        PlayClip(kurwa);
        if (Animator* a = animator.get()) a->SetTrigger("run");
    }
    if (kurwameter == 2) {
        if (Animator* a = animator.get()) a->SetTrigger("hide");
        if (Animator* t = textAnimator.get()) t->SetEnabled(true);
        if (Animator* t = textAnimator8.get()) t->SetEnabled(true);
        PlayClip(speech);
        StartSequence(loadMenu(), "loadMenu");
    }
}

Sequence SplashScreen::loadMenu() {
    co_await WaitSeconds{kLoadDelay};
    loadingOp = engine().LoadSceneAsync(kMenuScene);
    // Shown once the operation is stored, since Update hides an active bar while loadingOp is
    // null.
    if (Slider* bar = slider.get()) bar->gameObject().SetActive(true);
}

void SplashScreen::Update() {
    Slider* bar = slider.get();
    if (!bar) return;
    if (loadingOp) bar->SetValue(loadingOp->progress);
    else if (bar->gameObject().activeSelf()) bar->gameObject().SetActive(false);
}

} // namespace tv
