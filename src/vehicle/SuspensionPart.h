#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Suspension;
class Transform;
class Wheel;

/// A visual linkage part (arm, hub, shock, solid axle) that follows the wheel positions.
/// Applies no forces.
class SuspensionPart : public Component {
    TV_COMPONENT(SuspensionPart, Component)
public:
    static void Reflect(TypeBuilder<SuspensionPart>& b);

    Transform* tr = nullptr;
    /// The suspension's wheel (taken from `suspension` at creation).
    Ref<Wheel> wheel;
    Ref<Suspension> suspension;
    /// The part is the wheel hub.
    bool isHub = false;
    /// Object and local point the part reaches for.
    Ref<GameObject> connectObj;
    Vector3 connectPoint{0.f};
    Vector3 initialConnectPoint{0.f};
    /// Yaw correction of a linked part, degrees.
    float xOffset = 0.f;
    /// World position of the connect point, metres (runtime).
    Vector3 localConnectPoint{0.f};
    /// Look at the connect point / stretch along z to reach it.
    bool rotate = false;
    bool stretch = false;
    float initialDist = 0.01f;
    Vector3 initialScale{1.f};
    /// Solid-axle parts.
    bool solidAxle = false;
    bool invertRotation = false;
    bool solidAxleConnector = false;
    Ref<Wheel> wheel1;
    Ref<Wheel> wheel2;
    Vector3 wheelConnect1{0.f};
    Vector3 wheelConnect2{0.f};
    Vector3 parentUpDir{0.f, 1.f, 0.f};

    void Start() override;
    void Update() override;
};

} // namespace tv
