/*
 * Writes a car's network update to a stream, reads it back and checks it. Read and Write must
 * handle the items in the same order, as must ReadPose and WritePose. Reading takes the items
 * first and checks their values afterwards, so the result may be used only when the call returns
 * true. UpdateLag turns two time stamps into a bounded age, in the seconds that Extrapolate takes.
 */
#include "online/CarUpdate.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

bool Finite(WireReader& in, std::string_view field, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            in.Fail(field, "not a finite number");
            return false;
        }
    }
    return true;
}

float Length(const float* values, std::size_t count) {
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += values[i] * values[i];
    return std::sqrt(sum);
}

bool CheckPose(WireReader& in, const CarUpdate& u) {
    if (in.Failed()) return false;
    // Has to precede the limits below: a NaN compares false with each of them and would pass.
    if (!Finite(in, "position", u.position.data(), 3) || !Finite(in, "rotation", u.rotation.data(), 4) ||
        !Finite(in, "velocity", u.velocity.data(), 3))
        return false;
    if (Length(u.rotation.data(), 4) < 1e-3f) {
        in.Fail("rotation", "a zero quaternion");
        return false;
    }
    if (Length(u.velocity.data(), 3) > CarUpdate::kMaxSpeed) {
        in.Fail("velocity", "faster than 1000 m/s");
        return false;
    }
    if (Length(u.position.data(), 3) > CarUpdate::kMaxDistance) {
        in.Fail("position", "beyond 100 km of the origin");
        return false;
    }
    return true;
}

} // namespace

void CarUpdate::WritePose(WireWriter& out) const {
    out.Vector3(position);
    out.Quaternion(rotation);
    out.Vector3(velocity);
}

void CarUpdate::Write(WireWriter& out, bool withPaint) const {
    WritePose(out);
    out.Float(accel);
    out.Float(brake);
    out.Float(ebrake);
    out.Bool(boost);
    out.Float(steer);
    out.Bool(motorBoosting);
    if (withPaint) out.StringArray(paint);
}

bool CarUpdate::ReadPose(WireReader& in, CarUpdate& out) {
    in.Vector3("position", out.position);
    in.Quaternion("rotation", out.rotation);
    in.Vector3("velocity", out.velocity);
    return in.ExpectEnd("pose update") && CheckPose(in, out);
}

bool CarUpdate::Read(WireReader& in, CarUpdate& out, bool wantPaint) {
    in.Vector3("position", out.position);
    in.Quaternion("rotation", out.rotation);
    in.Vector3("velocity", out.velocity);
    in.Float("accel", out.accel);
    in.Float("brake", out.brake);
    in.Float("ebrake", out.ebrake);
    in.Bool("boost", out.boost);
    in.Float("steer", out.steer);
    in.Bool("motorBoosting", out.motorBoosting);
    // Cleared because the caller may reuse the same object for one update after another.
    out.hasPaint = false;
    // The paint is optional, so an update that ends here is complete; bytes left after it are
    // refused below.
    if (!in.Failed() && !in.AtEnd()) {
        out.hasPaint = wantPaint ? in.StringArray("paint", out.paint) : in.SkipStringArray("paint");
    }
    if (!in.ExpectEnd("car update") || !CheckPose(in, out)) return false;
    const float wishes[] = {out.accel, out.brake, out.ebrake, out.steer};
    static constexpr const char* kNames[] = {"accel", "brake", "ebrake", "steer"};
    // The wishes are only tested for being finite; their values are passed on as read.
    for (std::size_t i = 0; i < 4; ++i) {
        if (!Finite(in, kNames[i], &wishes[i], 1)) return false;
    }
    return true;
}

void CarUpdate::Extrapolate(float lag) {
    // At 20 m/s and a lag of 0.1 s the place moves on by 2 m.
    for (std::size_t i = 0; i < 3; ++i) position[i] += velocity[i] * lag;
}

float UpdateLag(double networkNow, double sentTime) {
    const double lag = std::abs(networkNow - sentTime);
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(lag)) return static_cast<float>(CarUpdate::kMaxLag);
    // An update sent at 12.0 and read at 12.25 gives 0.25, and one 3 s old gives 1.
    return static_cast<float>(std::clamp(lag, 0.0, CarUpdate::kMaxLag));
}

} // namespace tv
