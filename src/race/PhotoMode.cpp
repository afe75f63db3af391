/*
 * Turns finger events into taps that toggle the photo-mode controls, and saves pictures without
 * the UI. Update keeps a start time and a moved flag per finger between frames, and judges the tap
 * when the finger lifts. A photo runs as a sequence over several frames: hide the children,
 * request the screenshot, wait, then show the same children again.
 */
#include "race/PhotoMode.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/RenderPipeline.h"

namespace tv {

TV_DEFINE_COMPONENT(PhotoMode)

void PhotoMode::Reflect(TypeBuilder<PhotoMode>& b) {
    b.Field("backButton", &PhotoMode::backButton)
        .Field("leftButton", &PhotoMode::leftButton)
        .Field("rightButton", &PhotoMode::rightButton)
        .Field("refreshButton", &PhotoMode::refreshButton)
        .Field("topButton", &PhotoMode::topButton)
        .Field("downButton", &PhotoMode::downButton)
        .Field("tapTimeThreshold", &PhotoMode::tapTimeThreshold)
        .Field("photoFolder", &PhotoMode::photoFolder)
        .Method("ToggleControls", &PhotoMode::ToggleControls)
        .Method("takePhoto", &PhotoMode::takePhoto);
}

void PhotoMode::ToggleControls() {
    // The back control leads; the others follow it, so a scene may start with them hidden.
    const bool show = !(backButton && backButton->activeSelf());
    // Unset controls are skipped. All six get the same state, even if they differed before.
    for (const Ref<GameObject>* control :
         {&backButton, &leftButton, &rightButton, &refreshButton, &topButton, &downButton})
        if (GameObject* go = control->get()) go->SetActive(show);
}

void PhotoMode::Update() {
    const Input& input = Input::Of(engine());
    const int width = input.screenWidth();
    const float now = static_cast<float>(time().time);
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        const int id = touch.fingerId;
        // The id indexes both per-finger arrays, so anything outside 0..9 must be dropped here.
        if (id < 0 || id >= kFingers) continue;
        const auto slot = static_cast<std::size_t>(id);
        const std::string finger = "Finger #" + std::to_string(id);
        switch (touch.phase) {
        case TouchPhase::Began:
            if (!InTapArea(touch.position.x, width)) break;
            timeTouchBegan[slot] = now;
            touchDidMove[slot] = false;
            Log::debug(finger + " entered!");
            break;
        case TouchPhase::Moved:
            touchDidMove[slot] = true;
            Log::debug(finger + " moved!");
            break;
        case TouchPhase::Ended: {
            // Game seconds: at photo mode's scale of 0.0001, a touch held for 5 real seconds
            // measures 0.0005, far below the 0.2 threshold.
            const float held = now - timeTouchBegan[slot];
            Log::debug(finger + " left. Tap time: " + FormatNumber(held, ""));
            // The lift position is tested as well as the start. On a screen 1920 wide, x must be
            // above 640.
            if (held <= tapTimeThreshold && !touchDidMove[slot] && InTapArea(touch.position.x, width)) {
                ToggleControls();
                Log::debug(finger + " TAP DETECTED at: (" + FormatNumber(touch.position.x, "0.0") + ", " +
                          FormatNumber(touch.position.y, "0.0") + ")");
            }
            break;
        }
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
        }
    }
}

std::string PhotoMode::PhotoPath() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // With a four-digit year the name takes 33 characters plus the terminator, so 64 is ample.
    char name[64];
    std::strftime(name, sizeof name, "torvane-photo-%Y%m%d-%H%M%S.png", &local);
    return photoFolder.empty() ? std::string(name) : (std::filesystem::path(photoFolder) / name).string();
}

void PhotoMode::takePhoto() {
    RenderPipeline* renderer = engine().GetModule<RenderPipeline>();
    if (!renderer) {
        Log::error("PhotoMode: no renderer to take a photo with");
        return;
    }
    // The path is built now, so the file name carries the time of the press.
    StartSequence(HideForPhoto(PhotoPath()), "HideForPhoto");
}

// `path` is taken by value because the sequence outlives the caller's temporary string.
Sequence PhotoMode::HideForPhoto(std::string path) {
    // The picture is of a frame without the photo-mode UI; this object stays active so
    // the routine can put the UI back.
    std::vector<Ref<GameObject>> hidden;
    for (Transform* child : transform().children()) {
        // Children already hidden, such as controls toggled off by a tap, are not recorded and so
        // stay hidden afterwards.
        if (!child->gameObject().activeSelf()) continue;
        hidden.emplace_back(&child->gameObject());
        child->gameObject().SetActive(false);
    }
    if (RenderPipeline* renderer = engine().GetModule<RenderPipeline>())
        if (renderer->RequestScreenshot(path)) Log::info("PhotoMode: saving " + path);
    co_await NextFrame{};
    // The waits count frames, not seconds, since game time barely advances in photo mode. The UI
    // returns even when no screenshot was requested.
    co_await NextFrame{};
    for (const Ref<GameObject>& go : hidden)
        if (GameObject* g = go.get()) g->SetActive(true);
}

} // namespace tv
