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

void DriveForce::SetDrive(const DriveForce& from) {
    rpm = from.rpm;
    torque = from.torque;
    if (&from != this) curve = from.curve;
}

void DriveForce::SetDrive(const DriveForce& from, float torqueFactor) {
    rpm = from.rpm;
    torque = from.torque * torqueFactor;
    if (&from != this) curve = from.curve;
}

} // namespace tv
