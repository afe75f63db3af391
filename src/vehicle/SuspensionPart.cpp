/*
 * Poses a visual part every frame from the rims and the suspension's axes, without touching
 * physics. Start registers the part with its suspension and records its rest length and scale.
 * Update then works in two stages: a solid axle or hub is first placed from the wheels, and after
 * that a part with a connect object may be aimed at it and stretched to reach it.
 */
#include "vehicle/SuspensionPart.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "vehicle/Suspension.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(SuspensionPart)

void SuspensionPart::Reflect(TypeBuilder<SuspensionPart>& b) {
    b.Field("wheel", &SuspensionPart::wheel)
        .Field("suspension", &SuspensionPart::suspension)
        .Field("isHub", &SuspensionPart::isHub)
        .Field("connectObj", &SuspensionPart::connectObj)
        .Field("connectPoint", &SuspensionPart::connectPoint)
        .Field("initialConnectPoint", &SuspensionPart::initialConnectPoint)
        .Field("xOffset", &SuspensionPart::xOffset)
        .Field("localConnectPoint", &SuspensionPart::localConnectPoint)
        .Field("rotate", &SuspensionPart::rotate)
        .Field("stretch", &SuspensionPart::stretch)
        .Field("initialDist", &SuspensionPart::initialDist)
        .Field("initialScale", &SuspensionPart::initialScale)
        .Field("solidAxle", &SuspensionPart::solidAxle)
        .Field("invertRotation", &SuspensionPart::invertRotation)
        .Field("solidAxleConnector", &SuspensionPart::solidAxleConnector)
        .Field("wheel1", &SuspensionPart::wheel1)
        .Field("wheel2", &SuspensionPart::wheel2)
        .Field("wheelConnect1", &SuspensionPart::wheelConnect1)
        .Field("wheelConnect2", &SuspensionPart::wheelConnect2)
        .Field("parentUpDir", &SuspensionPart::parentUpDir);
}

void SuspensionPart::Start() {
    tr = &transform();
    initialConnectPoint = connectPoint;
    if (Suspension* s = suspension.get()) {
        s->movingParts.emplace_back(this);
        // Replaces any wheel set on the part itself.
        wheel = s->wheel;
    }
    if (GameObject* c = connectObj.get(); c && !isHub) {
        // The floor of 0.01 keeps this usable as the divisor of the stretch ratio in Update.
        initialDist = std::fmax(math::Distance(tr->position(), c->transform().TransformPoint(connectPoint)), 0.01f);
        initialScale = tr->localScale();
    }
}

namespace {
/// The rim point a solid axle attaches to, or nullptr when the wheel or its rim is missing.
bool RimPoint(const Wheel* w, Vector3& out) {
    if (!w) return false;
    const GameObject* rim = w->rim.get();
    const Suspension* s = w->suspensionParent.get();
    if (!rim || !s) return false;
    // Moves the point back from the rim centre along the rim's own z axis by the pivot offset.
    out = rim->transform().TransformPoint(Vector3(0.f, 0.f, -s->pivotOffset));
    return true;
}
} // namespace

void SuspensionPart::Update() {
    if (!tr) return;
    const Suspension* sus = suspension.get();
    const Wheel* w = wheel.get();

    if (solidAxle) {
        // If either rim point is missing, the axle keeps its last rotation.
        if (RimPoint(wheel1.get(), wheelConnect1) && RimPoint(wheel2.get(), wheelConnect2)) {
            parentUpDir = tr->parent() ? tr->parent()->up() : kVectorUp;
            const Vector3 mid = (wheelConnect1 + wheelConnect2) * 0.5f;
            tr->SetRotation(math::LookRotation(mid - tr->position(), parentUpDir));
            const Vector3 across = math::Normalized(wheelConnect2 - wheelConnect1);
            // Needs the rotation set just above, since the roll is measured in the part's new
            // frame.
            const Vector3 localAcross = tr->InverseTransformDirection(across);
            // With wheel1 on the part's -x side a level axle gives 0, and a local direction of
            // (0.995, 0.1) gives about 5.7 degrees. Swapping the two wheels would turn the part by
            // 180 degrees.
            float roll = std::atan2(localAcross.y, localAcross.x) * math::kRad2Deg;
            if (invertRotation) roll = -roll;
            tr->Rotate(Vector3(0.f, 0.f, roll));
        }
    } else if (isHub && w && sus && !solidAxleConnector) {
        if (const GameObject* rim = w->rim.get()) {
            // Using the suspension's up axis instead of the rim's keeps the hub from spinning with
            // the wheel, while it still follows the rim's position and forward axis.
            tr->SetPositionAndRotation(rim->transform().position(),
                                       math::LookRotation(rim->transform().forward(), sus->upDir));
            const Vector3 e = tr->localEulerAngles();
            // Only the roll is replaced, by the caster angle mirrored for the car's side.
            tr->SetLocalEulerAngles(Vector3(e.x, e.y, -sus->casterAngle * sus->flippedSideFactor));
        }
    }

    if (const GameObject* c = connectObj.get()) {
        // Holds a world position, refreshed even when the part neither rotates nor stretches.
        localConnectPoint = c->transform().TransformPoint(connectPoint);
        if (rotate) {
            Vector3 up = sus ? sus->upDir : kVectorUp;
            // A connector takes its parent's forward axis as up and skips the yaw and caster
            // correction below.
            if (solidAxleConnector && tr->parent()) up = tr->parent()->forward();
            tr->SetRotation(math::LookRotation(localConnectPoint - tr->position(), up));
            if (!solidAxleConnector && sus) {
                const Vector3 e = tr->localEulerAngles();
                tr->SetLocalEulerAngles(Vector3(e.x, e.y - xOffset, -sus->casterAngle * sus->flippedSideFactor));
            }
        }
        if (stretch) {
            const Vector3 s = tr->localScale();
            // Scales from the recorded z scale, not the current one, so the stretch does not build
            // up over frames: a rest length of 0.5 and a distance of 0.6 give 1.2 times the
            // initial z scale.
            tr->SetLocalScale(Vector3(s.x, s.y, initialScale.z * (math::Distance(tr->position(), localConnectPoint) / initialDist)));
        }
    }
}

} // namespace tv
