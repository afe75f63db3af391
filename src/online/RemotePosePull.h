#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

/// How a copy of another player's car (or networked body) follows the pose its owner sent:
/// each physics step it closes clamp01(smoothPos x step) of the gap, blends its rotation by
/// smoothRot x step, and jumps to the received place when still farther than
/// teleportIfFarDistance from it (at 0, the default, it always ends the step there).
struct RemotePosePull {
    float smoothPos = 5;             ///< 1/s; 5 at a 0.02 s step closes 10 % of the gap
    float smoothRot = 5;             ///< 1/s
    float teleportIfFarDistance = 0; ///< m, >= 0

    /// One physics step of `step` seconds, moving `position` and `rotation` towards the
    /// received (already extrapolated) `netPosition` and `netRotation`.
    void Step(Vector3& position, Quaternion& rotation, const Vector3& netPosition, const Quaternion& netRotation,
              float step) const;
};

} // namespace tv
