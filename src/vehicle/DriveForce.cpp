#include "vehicle/DriveForce.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(DriveForce)

void DriveForce::Reflect(TypeBuilder<DriveForce>& b) {
    b.Field("rpm", &DriveForce::rpm)
        .Field("torque", &DriveForce::torque)
        .Field("curve", &DriveForce::curve)
        .Field("feedbackRPM", &DriveForce::feedbackRPM)
        .Field("active", &DriveForce::active);
}

namespace {
/// The curve is handed down every step and almost never differs: copy it only when its
/// keys do, compared bit for bit. A copy shares its source's keys, so the usual case is
/// one pointer compare.
void TakeCurve(Curve& to, const Curve& from) {
    if (&to == &from || to.SameBitsAs(from)) return;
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
