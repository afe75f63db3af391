/*
 * Copies named axes and buttons onto the VehicleParent of the same object, which Start looks up
 * along with the Input. An empty name switches off that one control and leaves the vehicle's value
 * untouched. Shift presses are read every frame, everything else every physics step.
 */
#include "controls/BasicInput.h"

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(BasicInput)

void BasicInput::Reflect(TypeBuilder<BasicInput>& b) {
    b.Field("vp", &BasicInput::vp)
        .Field("accelAxis", &BasicInput::accelAxis)
        .Field("brakeAxis", &BasicInput::brakeAxis)
        .Field("steerAxis", &BasicInput::steerAxis)
        .Field("ebrakeAxis", &BasicInput::ebrakeAxis)
        .Field("boostButton", &BasicInput::boostButton)
        .Field("upshiftButton", &BasicInput::upshiftButton)
        .Field("downshiftButton", &BasicInput::downshiftButton)
        .Field("pitchAxis", &BasicInput::pitchAxis)
        .Field("yawAxis", &BasicInput::yawAxis)
        .Field("rollAxis", &BasicInput::rollAxis);
}

void BasicInput::Start() {
    vp = GetComponent<VehicleParent>();
    input_ = &Input::Of(engine());
}

void BasicInput::Update() {
    if (!input_) return;
    // A press shows for a single frame, and a frame may pass without a physics step, so it is
    // caught here and kept as a flag that this class does not clear.
    if (!upshiftButton.empty() && input_->GetButtonDown(upshiftButton)) vp->upshiftPressed = true;
    if (!downshiftButton.empty() && input_->GetButtonDown(downshiftButton)) vp->downshiftPressed = true;
}

void BasicInput::FixedUpdate() {
    if (!input_) return;
    VehicleParent& car = *vp;
    const Input& in = *input_;
    // These values go straight into the vehicle's fields, so they are limited here: 1.4 becomes 1.
    // Throttle and brakes go through setters unclamped.
    auto clamped = [&](const std::string& axis) { return math::Clamp(in.GetAxis(axis), -1.f, 1.f); };
    if (!accelAxis.empty()) car.SetAccel(in.GetAxis(accelAxis));
    if (!brakeAxis.empty()) car.SetBrake(in.GetAxis(brakeAxis));
    if (!steerAxis.empty()) car.steerInput = clamped(steerAxis);
    if (!ebrakeAxis.empty()) car.SetEbrake(in.GetAxis(ebrakeAxis));
    if (!boostButton.empty()) car.boostButton = in.GetButton(boostButton);
    if (!pitchAxis.empty()) car.pitchInput = clamped(pitchAxis);
    if (!yawAxis.empty()) car.yawInput = clamped(yawAxis);
    if (!rollAxis.empty()) car.rollInput = clamped(rollAxis);
    // The button's name is read as an axis here, giving a held amount beside the single press from
    // Update.
    if (!upshiftButton.empty()) car.upshiftHold = in.GetAxis(upshiftButton);
    if (!downshiftButton.empty()) car.downshiftHold = in.GetAxis(downshiftButton);
}

} // namespace tv
