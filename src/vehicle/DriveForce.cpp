#include "vehicle/DriveForce.h"

#include <type_traits>

#include "platform/core/ReflectionBuilder.h"
#include "platform/core/SameBits.h"

namespace tv {

TV_DEFINE_COMPONENT(DriveForce)

void DriveForce::Reflect(TypeBuilder<DriveForce>& b) {
    b.Field("rpm", &DriveForce::rpm)
        .Field("torque", &DriveForce::torque)
        .Field("curve", &DriveForce::curve)
        .Field("feedbackRPM", &DriveForce::feedbackRPM)
        .Field("active", &DriveForce::active);
}

static_assert(std::is_trivially_copyable_v<Keyframe> && sizeof(Keyframe) == 4 * sizeof(float),
              "keys are compared as bytes");
static_assert(sizeof(Curve) == sizeof(std::vector<Keyframe>), "a curve is its keys");

namespace {
/// The curve is handed down every step and almost never differs: copy it only when its
/// keys do, compared bit for bit (keys are plain floats).
void TakeCurve(Curve& to, const Curve& from) {
    if (&to == &from) return;
    const std::size_t n = from.keys.size();
    if (to.keys.size() == n) {
        std::size_t i = 0;
        while (i < n && SameBits(to.keys[i], from.keys[i])) ++i;
        if (i == n) return;
    }
    to = from;
}
} // namespace

void DriveForce::SetDrive(const DriveForce& from) {
    rpm = from.rpm;
    torque = from.torque;
    TakeCurve(curve, from.curve);
}

void DriveForce::SetDrive(const DriveForce& from, float torqueFactor) {
    rpm = from.rpm;
    torque = from.torque * torqueFactor;
    TakeCurve(curve, from.curve);
}

} // namespace tv
