#include "vehicle/DetachablePart.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"

namespace tv {

TV_DEFINE_COMPONENT(DetachablePart)

void PartJoint::Reflect(TypeBuilder<PartJoint>& b) {
    b.Field("hingeAnchor", &PartJoint::hingeAnchor)
        .Field("hingeAxis", &PartJoint::hingeAxis)
        .Field("useLimits", &PartJoint::useLimits)
        .Field("minLimit", &PartJoint::minLimit)
        .Field("maxLimit", &PartJoint::maxLimit)
        .Field("bounciness", &PartJoint::bounciness)
        .Field("useSpring", &PartJoint::useSpring)
        .Field("springTargetPosition", &PartJoint::springTargetPosition)
        .Field("springForce", &PartJoint::springForce)
        .Field("springDamper", &PartJoint::springDamper);
}

void DetachablePart::Reflect(TypeBuilder<DetachablePart>& b) {
    b.Field("detached", &DetachablePart::detached)
        .Field("mass", &DetachablePart::mass)
        .Field("drag", &DetachablePart::drag)
        .Field("angularDrag", &DetachablePart::angularDrag)
        .Field("looseForce", &DetachablePart::looseForce)
        .Field("breakForce", &DetachablePart::breakForce)
        .Field("looseMaterial", &DetachablePart::looseMaterial)
        .Field("joints", &DetachablePart::joints);
}

void DetachablePart::Awake() {
    Transform& t = transform();
    if (Transform* p = t.parent()) {
        initialParent = &p->gameObject();
        initialLocalPos = t.localPosition();
        initialLocalRot = t.localRotation();
    }
    parentBody = gameObject().GetTopmostParentComponent<Rigidbody>();
    initialPos = t.localPosition();
}

void DetachablePart::Update() {
    // Pushed far enough by later impacts, the hinge tears and the part falls free.
    if (HingeJoint* h = hinge.get(); h && math::SqrMagnitude(initialAnchor - displacedAnchor) > kHingeTearSqr) {
        engine().Destroy(*h);
        hinge = nullptr;
    }
}

void DetachablePart::GiveCollider() {
    // Attached, the part adds nothing to the car's shape; loose, it needs one of its own.
    if (gameObject().GetComponent<Collider>()) return;
    BoxCollider& box = gameObject().AddComponent<BoxCollider>();
    addedCollider_ = &box;
    box.SetMaterial(looseMaterial);
    if (auto filter = gameObject().GetComponent<MeshFilter>(); filter && filter->mesh) {
        const Bounds b = filter->mesh->bounds();
        box.SetSize(glm::max(b.size(), Vector3(0.02f)));
        box.SetCenter(b.center());
    }
}

void DetachablePart::Detach(bool makeJoint) {
    if (detached) return;
    detached = true;
    Transform& t = transform();
    t.SetParent(nullptr, true);
    initialLayer_ = gameObject().layer();
    gameObject().SetLayer(Layers::kDetachablePart);
    GiveCollider();
    Rigidbody& body = gameObject().AddComponent<Rigidbody>([&](Rigidbody& r) {
        r.drag = drag;
        r.angularDrag = angularDrag;
    });
    body.SetMass(std::max(mass, 0.001f));
    rb = &body;
    Rigidbody* car = parentBody.get();
    if (!car) return;
    car->SetMass(std::max(car->mass() - mass, 0.001f));
    body.SetVelocity(car->GetPointVelocity(t.position()));
    body.SetAngularVelocity(car->angularVelocity());
    if (!makeJoint || joints.empty()) return;
    const PartJoint& j = joints[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(joints.size())))];
    initialAnchor = displacedAnchor = j.hingeAnchor;
    hinge = &gameObject().AddComponent<HingeJoint>([&](HingeJoint& h) {
        h.connectedBody = parentBody;
        h.autoConfigureConnectedAnchor = false;
        h.anchor = j.hingeAnchor;
        h.axis = j.hingeAxis;
        h.connectedAnchor = initialPos + j.hingeAnchor;
        h.enableCollision = false;
        h.useLimits = j.useLimits;
        h.limits.min = j.minLimit;
        h.limits.max = j.maxLimit;
        h.useSpring = j.useSpring;
        h.spring.spring = j.springForce;
        h.spring.damper = j.springDamper;
        h.spring.targetPosition = j.springTargetPosition;
        h.breakForce = breakForce;
        h.breakTorque = breakForce;
    });
}

void DetachablePart::Reattach() {
    if (!detached) return;
    detached = false;
    if (HingeJoint* h = hinge.get()) engine().Destroy(*h);
    hinge = nullptr;
    if (Rigidbody* body = rb.get()) engine().Destroy(*body);
    rb = nullptr;
    if (BoxCollider* c = addedCollider_.get()) engine().Destroy(*c);
    addedCollider_ = nullptr;
    gameObject().SetLayer(initialLayer_);
    Transform& t = transform();
    if (GameObject* p = initialParent.get()) {
        t.SetParent(&p->transform(), false);
        t.SetLocalPositionAndRotation(initialLocalPos, initialLocalRot);
    }
    if (Rigidbody* car = parentBody.get()) car->SetMass(car->mass() + mass);
}

} // namespace tv
