#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsMaterial.h"
#include "vehicle/PartJoint.h"

namespace tv {

class BoxCollider;
class HingeJoint;
class Rigidbody;

/// A part of a car that impacts can loosen (it then hangs on a hinge) or knock off (it
/// falls as a body of its own). Its mass moves from the car to the part while it is off;
/// a repair puts it back where it was.
class DetachablePart : public Component {
    TV_COMPONENT(DetachablePart, Component)
public:
    static void Reflect(TypeBuilder<DetachablePart>& b);

    /// Own body, added when detached.
    Ref<Rigidbody> rb;
    /// The car body (topmost ancestor with one).
    Ref<Rigidbody> parentBody;
    /// Parent and local pose at creation.
    Ref<GameObject> initialParent;
    Vector3 initialLocalPos{0.f};
    Quaternion initialLocalRot = kQuatIdentity;
    /// Joint that keeps a loosened part hanging on the car.
    Ref<HingeJoint> hinge;
    /// Off the car (hanging or loose).
    bool detached = false;
    /// Local position the hinge's connected anchor is based on, metres.
    Vector3 initialPos{0.f};
    /// Mass moved from the car to the part, kg (> 0).
    float mass = 0.1f;
    /// Linear and angular drag of the loose part, 1/s.
    float drag = 0.f;
    float angularDrag = 0.05f;
    /// Damage at which the part comes loose on a hinge; below 0 never.
    float looseForce = -1.f;
    /// Damage at which it breaks off; also the hinge's break force (N) and torque (N m).
    float breakForce = 25.f;
    /// Surface of the collider a part without one of its own gets when it comes off (in
    /// data, an object or a name from the materials file).
    PhysicsMaterial looseMaterial;
    /// Hinge choices; one is picked at random.
    std::vector<PartJoint> joints;
    /// Hinge anchor when it was made, and as later impacts moved it (part's local metres).
    Vector3 initialAnchor{0.f};
    Vector3 displacedAnchor{0.f};

    /// Squared anchor displacement (m^2) beyond which the hinge gives way.
    static constexpr float kHingeTearSqr = 0.1f;

    void Awake() override;
    void Update() override;
    /// Takes the part off the car, hanging on a hinge when `makeJoint` and a joint is given.
    void Detach(bool makeJoint);
    /// Puts it back where it was at creation.
    void Reattach();

private:
    void GiveCollider();

    Ref<BoxCollider> addedCollider_;
    int initialLayer_ = 0;
};

} // namespace tv
