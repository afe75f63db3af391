/*
 * Translates key states into calls on a MobileInput, which other controls may be feeding as well.
 * Update sends pedals, nitro and air control only on frames where one of their keys goes down or
 * up, so between those edges the receiver keeps whatever it was last told. Steering is the
 * exception: RampSteer sends a value every frame from the first key edge until the ramp is back at
 * centre. Start must have found the input and a receiver, or Update does nothing.
 */
#include "controls/KeyboardControls.h"

#include <algorithm>
#include <initializer_list>

#include "controls/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"

namespace tv {
namespace {

using Keys = std::initializer_list<KeyCode>;
constexpr Keys kAccel = {KeyCode::UpArrow, KeyCode::W};
constexpr Keys kBrake = {KeyCode::DownArrow, KeyCode::S};
constexpr Keys kLeft = {KeyCode::LeftArrow, KeyCode::A};
constexpr Keys kRight = {KeyCode::RightArrow, KeyCode::D};
constexpr Keys kEbrake = {KeyCode::Space};
constexpr Keys kBoost = {KeyCode::LeftShift, KeyCode::RightShift};
// Air control, on the keys right of the driving hand: I/K nose down/up, J/L yaw left/right,
// U/O roll left/right.
constexpr Keys kPitchDown = {KeyCode::I};
constexpr Keys kPitchUp = {KeyCode::K};
constexpr Keys kYawLeft = {KeyCode::J};
constexpr Keys kYawRight = {KeyCode::L};
constexpr Keys kRollLeft = {KeyCode::U};
constexpr Keys kRollRight = {KeyCode::O};

bool Held(const Input& in, Keys keys) {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return in.GetKey(k); });
}
bool Changed(const Input& in, Keys keys) {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return in.GetKeyDown(k) || in.GetKeyUp(k); });
}

} // namespace

TV_DEFINE_COMPONENT(KeyboardControls)

void KeyboardControls::Reflect(TypeBuilder<KeyboardControls>& b) {
    b.Field("setter", &KeyboardControls::setter)
        .Field("steerRampSeconds", &KeyboardControls::steerRampSeconds)
        .Field("keySteer", &KeyboardControls::keySteer);
}

void KeyboardControls::Start() {
    input_ = &Input::Of(engine());
    // A receiver assigned beforehand wins over the search.
    if (!setter) setter = engine().FindObjectOfType<MobileInput>();
}

void KeyboardControls::Update() {
    if (!input_ || !setter) return;
    const Input& in = *input_;
    MobileInput& wish = *setter;
    auto pedal = [&](Keys keys, void (MobileInput::*set)(float)) {
        // The value comes from the held state, not from the edge: letting go of W while the up
        // arrow is still down sends 1 again, not 0.
        if (Changed(in, keys)) (wish.*set)(Held(in, keys) ? 1.f : 0.f);
    };
    pedal(kAccel, &MobileInput::SetAccel);
    pedal(kBrake, &MobileInput::SetBrake);
    pedal(kEbrake, &MobileInput::SetEbrake);
    RampSteer(in, wish);
    if (Changed(in, kBoost)) wish.SetBoost(Held(in, kBoost));
    // SetAirControl takes the three axes together, so an edge on one key resends them all from the
    // held keys. Opposite keys held together cancel to 0.
    if (Changed(in, kPitchDown) || Changed(in, kPitchUp) || Changed(in, kYawLeft) || Changed(in, kYawRight) ||
        Changed(in, kRollLeft) || Changed(in, kRollRight)) {
        const auto axis = [&](Keys plus, Keys minus) { return (Held(in, plus) ? 1.f : 0.f) - (Held(in, minus) ? 1.f : 0.f); };
        wish.SetAirControl(axis(kPitchDown, kPitchUp), axis(kYawRight, kYawLeft), axis(kRollLeft, kRollRight));
    }
    if (in.GetKeyDown(KeyCode::R)) wish.RestartCar();
    if (in.GetKeyDown(KeyCode::Escape)) wish.PauseOrResume();
    if (in.GetKeyDown(KeyCode::C)) wish.LookBack(true);
    if (in.GetKeyUp(KeyCode::C)) wish.LookBack(false);
}

void KeyboardControls::RampSteer(const Input& in, MobileInput& wish) {
    const float target = (Held(in, kRight) ? 1.f : 0.f) - (Held(in, kLeft) ? 1.f : 0.f);
    // The edge tests let a press through even when left and right cancel out; without an edge, a
    // ramp or a direction the steering wish is left alone.
    if (!steering_ && target == 0.f && !Changed(in, kLeft) && !Changed(in, kRight)) return;
    steering_ = true;
    // At 0.2 s a frame of 0.02 s moves the wish by 0.1, so centre to full lock takes ten frames
    // and lock to lock twenty. With a ramp time of 0 the step is 2, the whole way from -1 to 1, so
    // the target is reached in one frame.
    const float step = steerRampSeconds > 0.f
                           ? static_cast<float>(time().deltaTime) / steerRampSeconds
                           : 2.f;
    // The min and max stop the wish exactly on the target, which the test for rest below relies
    // on: it compares with 0 exactly.
    keySteer = keySteer < target ? std::min(target, keySteer + step) : std::max(target, keySteer - step);
    wish.SetSteer(keySteer);
    // Back at rest with no key held: leave the wish to the touch pads again.
    if (target == 0.f && keySteer == 0.f) steering_ = false;
}

} // namespace tv
