#pragma once

#include "platform/core/Component.h"

namespace tv {

/// The race's chase camera: trails a target from behind at a fixed horizontal distance,
/// swinging after the target's heading and easing its height. Only heading and height lag.
/// The target is the object named "Cam" unless the scene sets one.
class SmoothFollow : public Component {
    TV_COMPONENT(SmoothFollow, Component)
public:
    static void Reflect(TypeBuilder<SmoothFollow>& b);

    /// Object followed; found by the name "Cam" when missing (following starts a frame later).
    Ref<GameObject> target;
    /// Horizontal distance behind the target, metres (> 0).
    float distance = 10.f;
    /// Height above the target, metres.
    float height = 5.f;
    /// Height easing rate, per second (>= 0).
    float heightDamping = 2.f;
    /// Heading swing rate, per second (>= 0); the look controls raise it for a moment.
    float rotationDampingH = 3.f;

    /// Switches the distance between 7 and 70 m (a scene button); other values stay.
    void setDistance();

    void LateUpdate() override;
};

} // namespace tv
