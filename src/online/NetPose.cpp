/*
 * Copies a pose between a physics body and the plain arrays of an update, and applies one pull
 * step to a body.
 */
#include "online/NetPose.h"

#include "platform/physics/Rigidbody.h"

namespace tv {

void NetPose::Take(const Rigidbody& body, CarUpdate& out) {
    const Vector3 p = body.position();
    const Quaternion q = body.rotation();
    const Vector3 v = body.velocity();
    // Rotation is stored x, y, z, w, the order NetPose::Rotation relies on when it reads index 3
    // as w.
    out.position = {p.x, p.y, p.z};
    out.rotation = {q.x, q.y, q.z, q.w};
    out.velocity = {v.x, v.y, v.z};
}

Vector3 NetPose::Pull(Rigidbody& body, const RemotePosePull& pull, const Vector3& netPosition,
                      const Quaternion& netRotation, float step) {
    Vector3 position = body.position();
    Quaternion rotation = body.rotation();
    pull.Step(position, rotation, netPosition, netRotation, step);
    body.SetPosition(position);
    body.SetRotation(rotation);
    return position;
}

} // namespace tv
