#pragma once

#include "online/CarUpdate.h"
#include "online/RemotePosePull.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Rigidbody;

/// The pose part of an update as the sync components use it: taken from the owner's body,
/// read back as engine values, and the pull of a copy's body towards the received pose.
struct NetPose {
    /// Position, rotation and velocity of `body` into `out`.
    static void Take(const Rigidbody& body, CarUpdate& out);
    static Vector3 Position(const CarUpdate& u) { return {u.position[0], u.position[1], u.position[2]}; }
    static Quaternion Rotation(const CarUpdate& u) {
        return glm::normalize(Quaternion(u.rotation[3], u.rotation[0], u.rotation[1], u.rotation[2]));
    }
    static Vector3 Velocity(const CarUpdate& u) { return {u.velocity[0], u.velocity[1], u.velocity[2]}; }
    /// One physics step of `step` seconds pulling `body` towards the received pose; the
    /// place it ends on.
    static Vector3 Pull(Rigidbody& body, const RemotePosePull& pull, const Vector3& netPosition,
                        const Quaternion& netRotation, float step);
};

} // namespace tv
