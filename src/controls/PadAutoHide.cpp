/*
 * Hides the listed pads when a driving key or a gamepad control is used, and shows them again when
 * a touch begins. Update decides this each frame and passes the result to ShowPads, which acts
 * only on a change and remembers it in padsShown. On a device with a touch screen Update leaves
 * the pads alone.
 */
#include "controls/PadAutoHide.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"

namespace tv {
namespace {

constexpr KeyCode kDrivingKeys[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow,
                                    KeyCode::W,       KeyCode::A,         KeyCode::S,         KeyCode::D,
                                    KeyCode::Space,   KeyCode::LeftShift, KeyCode::RightShift,
                                    KeyCode::I,       KeyCode::K,         KeyCode::J,         KeyCode::L,
                                    KeyCode::U,       KeyCode::O};
// A trigger or stick this far from rest is a hand on the gamepad, not drift.
constexpr float kGamepadTouched = 0.5f;

} // namespace

TV_DEFINE_COMPONENT(PadAutoHide)

void PadAutoHide::Reflect(TypeBuilder<PadAutoHide>& b) {
    b.Field("pads", &PadAutoHide::pads).Field("padsShown", &PadAutoHide::padsShown);
}

void PadAutoHide::Start() { input_ = &Input::Of(engine()); }

bool PadAutoHide::DrivingKey(const Input& in) {
    return std::any_of(std::begin(kDrivingKeys), std::end(kDrivingKeys), [&](KeyCode k) { return in.GetKeyDown(k); });
}

// The magnitude is compared, so a stick at -0.5 counts as much as one at 0.5.
bool PadAutoHide::GamepadUsed(const Input& in) {
    if (!in.gamepadConnected()) return false;
    for (std::size_t i = 0; i < GamepadState::kControlCount; ++i)
        if (std::abs(in.gamepad().Read(static_cast<GamepadState::Control>(i))) >= kGamepadTouched) return true;
    return false;
}

void PadAutoHide::Update() {
    if (!input_ || input_->touchScreenAvailable()) return;
    const Input& in = *input_;
    bool pressed = false;
    // Only a touch that begins this frame counts, and it wins over a key pressed in the same
    // frame.
    for (int i = 0; i < in.touchCount(); ++i) pressed = pressed || in.GetTouch(i).phase == TouchPhase::Began;
    if (pressed) ShowPads(true);
    else if (padsShown && (DrivingKey(in) || GamepadUsed(in))) ShowPads(false);
}

void PadAutoHide::ShowPads(bool show) {
    // padsShown must match the pads' real state in the scene, since a request equal to it switches
    // nothing.
    if (show == padsShown) return;
    padsShown = show;
    for (const Ref<GameObject>& pad : pads)
        if (pad) pad->SetActive(show);
    Log::debug(show ? "Touch pads shown" : "Touch pads hidden while the keyboard or gamepad drives");
}

} // namespace tv
