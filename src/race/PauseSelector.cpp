#include "race/PauseSelector.h"

#include "controls/MenuCamera.h"
#include "controls/SmoothFollow.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "race/boostbar.h"

namespace tv {

bool& PauseSelector::isPaused(Engine& engine) { return engine.shared().Get<Shared>().isPaused; }

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.get()) go->SetActive(active);
}

/// Back to the first pose of the first state, as if the animation had just been bound.
void Rewind(const Ref<Animator>& animator) {
    // The empty check comes first because front() on an empty list is undefined behaviour.
    if (Animator* a = animator.get(); a && !a->states.empty()) a->Play(a->states.front().name, 0.f);
}

} // namespace

TV_DEFINE_COMPONENT(PauseSelector)

void PauseSelector::Reflect(TypeBuilder<PauseSelector>& b) {
    // The method names registered here are the strings RaceScreen binds its buttons to, so a
    // rename has to be made in both places.
    b.Field("canvasGame", &PauseSelector::canvasGame)
        .Field("canvasPause", &PauseSelector::canvasPause)
        .Field("canvasPhoto", &PauseSelector::canvasPhoto)
        .Field("cam", &PauseSelector::cam)
        .Field("allAudioSources", &PauseSelector::allAudioSources)
        .Field("resumeAnimator", &PauseSelector::resumeAnimator)
        .Field("photomodeAnimator", &PauseSelector::photomodeAnimator)
        .Field("boostCharging", &PauseSelector::boostCharging)
        .Field("boostActive", &PauseSelector::boostActive)
        .Field("boostSlider", &PauseSelector::boostSlider)
        .Method("pauseClick", &PauseSelector::pauseClick)
        .Method("resumeClick", &PauseSelector::resumeClick)
        .Method("photomodeClick", &PauseSelector::photomodeClick)
        .Method("photomodeBackClick", &PauseSelector::photomodeBackClick)
        .Method("startBoost", &PauseSelector::startBoost)
        .Method("restartClick", &PauseSelector::restartClick)
        .Method("menuClick", &PauseSelector::menuClick)
        .Sequence("waitForNitro", &PauseSelector::waitForNitro);
}

// The mark is matched anywhere in the name and with case: "Car NOS" stays silent, "Engine" comes
// back. The camera's source is refused because a pause never mutes it.
bool PauseSelector::ResumesSound(const std::string& objectName) {
    return objectName != kCameraName && objectName.find(kNitroSoundMark) == std::string::npos;
}

void PauseSelector::Start() { StartSequence(waitForNitro(), "waitForNitro"); }

void PauseSelector::pauseClick() {
    // Pausing again from photo mode (the keyboard's pause key) goes back to the pause menu,
    // which keeps the sounds muted by the first pause in the list.
    if (canvasPhoto && canvasPhoto->activeSelf()) {
        photomodeBackClick();
        return;
    }
    isPaused(engine()) = true;
    allAudioSources.clear();
    for (const Ref<AudioSource>& s : engine().FindObjectsOfType<AudioSource>())
        if (s->isActiveAndEnabled()) allAudioSources.push_back(s);
    for (const Ref<AudioSource>& s : allAudioSources) {
        if (s->gameObject().name != kCameraName) s->SetEnabled(false);
        else s->ignoreListenerPause = true;
    }
    // An engine switches its own sound back on every frame while its ignition is on, so
    // disabling it is not enough: the listener's pause keeps it, and whatever else starts
    // now, silent until the resume. The camera's sounds ignore it.
    HoldListener(true);
    engine().SetTimeScale(kPausedTimeScale);
    SetActive(canvasPause, true);
    SetActive(canvasGame, false);
}

void PauseSelector::HoldListener(bool held) {
    if (Ref<AudioListener> ears = engine().FindObjectOfType<AudioListener>()) ears->paused = held;
}

void PauseSelector::resumeClick() {
    isPaused(engine()) = false;
    HoldListener(false);
    Rewind(resumeAnimator);
    engine().SetTimeScale(kRacingTimeScale);
    SetActive(canvasPause, false);
    SetActive(canvasGame, true);
    for (const Ref<AudioSource>& s : allAudioSources)
        if (AudioSource* source = s.get(); source && ResumesSound(source->gameObject().name)) source->SetEnabled(true);
}

void PauseSelector::photomodeClick() {
    Rewind(photomodeAnimator);
    // Not 0: the orbit camera's smoothing runs on game time and scales itself back up.
    engine().SetTimeScale(kPhotoTimeScale);
    SetActive(canvasPhoto, true);
    SetActive(canvasPause, false);
    SetOrbitCamera(true);
}

void PauseSelector::photomodeBackClick() {
    engine().SetTimeScale(kPausedTimeScale);
    SetActive(canvasPhoto, false);
    SetActive(canvasPause, true);
    SetOrbitCamera(false);
}

void PauseSelector::startBoost() {
    SetActive(boostCharging, false);
    SetActive(boostActive, true);
}

void PauseSelector::restartClick() {
    // The load resets the pause flag; the time scale is the engine's and must run again.
    engine().SetTimeScale(kRacingTimeScale);
    // A negative build index is caught before LoadScene is called; both that and a failed load end
    // in the same error.
    const int index = engine().activeScene().buildIndex;
    if (index < 0 || !engine().LoadScene(index)) Log::error("PauseSelector: no scene to restart");
}

void PauseSelector::menuClick() { Log::info("PauseSelector: going back to the menu needs the scene flow"); }

// The two camera scripts get opposite states so that they do not both drive the camera. Either may
// be absent, but without the camera object nothing can be switched.
void PauseSelector::SetOrbitCamera(bool orbit) const {
    GameObject* camera = cam.get();
    if (!camera) {
        Log::error("PauseSelector on '" + gameObject().name + "': cam is not set");
        return;
    }
    if (auto orbitCam = camera->GetComponent<MenuCamera>()) orbitCam->SetEnabled(orbit);
    if (auto follow = camera->GetComponent<SmoothFollow>()) follow->SetEnabled(!orbit);
}

Sequence PauseSelector::waitForNitro() {
    // The wait runs on game time, so a pause during it postpones the setup.
    co_await WaitSeconds{kNitroPanelDelay};
    if (GameObject* slider = boostSlider.get())
        if (auto gauge = slider->GetComponent<boostbar>()) gauge->_boostValue = 0.f;
    SetActive(boostActive, false);
}

} // namespace tv
