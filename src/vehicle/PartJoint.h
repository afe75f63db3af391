#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

template <class T> class TypeBuilder;

/// One way a loosened part may hang on its car: where its hinge sits and how it swings.
struct PartJoint {
    /// Hinge point in the part's local frame, metres.
    Vector3 hingeAnchor{0.f};
    /// Hinge axis in the part's local frame (not zero).
    Vector3 hingeAxis{1.f, 0.f, 0.f};
    bool useLimits = false;
    /// Swing range, degrees, -180..180, min <= max.
    float minLimit = 0.f;
    float maxLimit = 0.f;
    /// Bounce at the limits, 0..1.
    float bounciness = 0.f;
    bool useSpring = false;
    /// Spring rest angle (degrees), stiffness (N m per radian) and damper (N m s per radian).
    float springTargetPosition = 0.f;
    float springForce = 0.f;
    float springDamper = 0.f;

    static void Reflect(TypeBuilder<PartJoint>& b);
};

} // namespace tv
