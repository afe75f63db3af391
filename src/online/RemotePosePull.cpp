/*
 * Moves a pose one step towards a target, by plain arithmetic on the values passed in.
 */
#include "online/RemotePosePull.h"

#include <algorithm>

namespace tv {

void RemotePosePull::Step(Vector3& position, Quaternion& rotation, const Vector3& netPosition,
                          const Quaternion& netRotation, float step) const {
    // The clamp prevents overshoot: rate 5 with a 0.5 s step would otherwise cover 2.5 gaps.
    const float t = std::clamp(smoothPos * step, 0.f, 1.f);
    position += (netPosition - position) * t;
    rotation = glm::normalize(glm::slerp(rotation, netRotation, std::clamp(smoothRot * step, 0.f, 1.f)));
    if (glm::distance(position, netPosition) > teleportIfFarDistance) position = netPosition;
}

} // namespace tv
