#include "content/TelemetryRecorder.h"

#include <cinttypes>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(TelemetryRecorder)

void TelemetryRecorder::Start() {
    out_.reset(std::fopen(file.c_str(), "w"));
    if (!out_) {
        Log::error("telemetry: cannot write '" + file + "'");
        return;
    }
    StartSequence(Record(), "Record");
}

void TelemetryRecorder::OnDestroy() {
    if (out_) std::fflush(out_.get());
    out_.reset();
}

bool TelemetryRecorder::Bind() {
    GameObject* player = engine().FindWithTag("Igrok");
    if (!player) return false;
    car_ = player->GetComponent<VehicleParent>();
    if (!car_) return false;
    motor_ = car_->engine;
    gas_ = RefCast<GasMotor>(motor_);
    if (gas_) gearbox_ = gas_->transmission;
    wheels_ = car_->wheels;
    if (!wheels_.empty() && wheels_[0]) {
        Transform* p = wheels_[0]->transform().parent();
        if (p) front_ = p->gameObject().GetComponent<Suspension>();
    }
    std::string header = "t,x,y,z,vx,vy,vz,speed_kmh,gear,engine_rpm,grounded_wheels,boost_gauge,can_use_boost,"
                         "destructed,steer_angle";
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        header += ",w" + std::to_string(i) + "_forward_slip";
        header += ",w" + std::to_string(i) + "_sideways_slip";
    }
    header += "\n";
    std::fputs(header.c_str(), out_.get());
    return true;
}

Sequence TelemetryRecorder::Record() {
    while (!Bind()) co_await NextPhysicsStep{};
    for (;;) {
        co_await NextPhysicsStep{};
        WriteRow();
    }
}

namespace {
void Append(std::string& row, double v, int decimals) {
    char buf[48];
    if (v == 0.0) v = 0.0;  // no "-0.000"
    std::snprintf(buf, sizeof buf, ",%.*f", decimals, v);
    row += buf;
}
} // namespace

void TelemetryRecorder::WriteRow() {
    if (!car_ || !out_) return;
    VehicleParent& v = *car_;
    const Vector3 p = v.transform().position();
    const Vector3 vel = v.rb ? v.rb->velocity() : Vector3(0.f);
    row_.clear();
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", time().time + time().deltaTime);
    row_ += t;
    Append(row_, p.x, 4);
    Append(row_, p.y, 4);
    Append(row_, p.z, 4);
    Append(row_, vel.x, 4);
    Append(row_, vel.y, 4);
    Append(row_, vel.z, 4);
    Append(row_, v.speed, 3);
    Append(row_, gearbox_ ? gearbox_->currentGear : 0, 0);
    Append(row_, gas_ && gas_->targetDrive ? gas_->targetDrive->feedbackRPM : 0.0, 2);
    Append(row_, v.groundedWheels, 0);
    Append(row_, motor_ ? motor_->_boostValue : 0.0, 3);
    Append(row_, v.canUseBoost ? 1 : 0, 0);
    Append(row_, motor_ && motor_->destructed ? 1 : 0, 0);
    Append(row_, front_ ? front_->steerAngle : 0.0, 4);
    for (const auto& w : wheels_) {
        Append(row_, w ? w->forwardSlip : 0.0, 5);
        Append(row_, w ? w->sidewaysSlip : 0.0, 5);
    }
    row_ += "\n";
    std::fputs(row_.c_str(), out_.get());
}

} // namespace tv
