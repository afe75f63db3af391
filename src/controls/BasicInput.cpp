/*
 * Turns named legacy axes and buttons into DriverInput wishes and hands them to the VehicleParent
 * on the same object. Shift presses go out once per rendered frame from Update, held values once
 * per physics step from FixedUpdate. Each wish carries a channels mask naming the fields it sets,
 * and the masks of the two calls do not overlap. Start has to find the input and the car first;
 * until then both updates return early.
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
    DriverInput shifts;
    // Both channels are marked even for an unnamed or idle button, so a frame without a press
    // sends an explicit false.
    shifts.channels = DriverInput::kUpshiftPress | DriverInput::kDownshiftPress;
    shifts.upshiftPress = !upshiftButton.empty() && input_->GetButtonDown(upshiftButton);
    shifts.downshiftPress = !downshiftButton.empty() && input_->GetButtonDown(downshiftButton);
    vp->Drive(shifts);
}

void BasicInput::FixedUpdate() {
    if (!input_) return;
    const Input& in = *input_;
    DriverInput wish;
    wish.channels = 0;
    // An input without a name is left alone.
    auto axis = [&](const std::string& name, DriverInput::Channel c, float& into) {
        if (name.empty()) return;
        wish.channels |= c;
        into = in.GetAxis(name);
    };
    axis(accelAxis, DriverInput::kAccel, wish.accel);
    axis(brakeAxis, DriverInput::kBrake, wish.brake);
    axis(steerAxis, DriverInput::kSteer, wish.steer);
    axis(ebrakeAxis, DriverInput::kEbrake, wish.ebrake);
    if (!boostButton.empty()) {
        wish.channels |= DriverInput::kBoost;
        wish.boost = in.GetButton(boostButton);
    }
    axis(pitchAxis, DriverInput::kPitch, wish.pitch);
    axis(yawAxis, DriverInput::kYaw, wish.yaw);
    axis(rollAxis, DriverInput::kRoll, wish.roll);
    // The names that Update reads as presses are read here as axes, which gives a graded hold next
    // to the pulse.
    axis(upshiftButton, DriverInput::kUpshiftHold, wish.upshiftHold);
    axis(downshiftButton, DriverInput::kDownshiftHold, wish.downshiftHold);
    vp->Drive(wish);
}

} // namespace tv
