/*
 * Places a camera behind and above its target in LateUpdate. Heading and height are eased from the
 * camera's own transform, so the lag is carried there, while the horizontal position is worked out
 * afresh from the target.
 */
#include "controls/SmoothFollow.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"

namespace tv {

TV_DEFINE_COMPONENT(SmoothFollow)

void SmoothFollow::Reflect(TypeBuilder<SmoothFollow>& b) {
    b.Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("rotationDampingH", &SmoothFollow::rotationDampingH)
        .Method("setDistance", &SmoothFollow::setDistance);
}

void SmoothFollow::setDistance() {
    // Exact comparison works because floats hold 7 and 70 exactly; the default of 10 matches
    // neither and stays.
    if (distance == 7.f) {
        Log::debug("70");
        distance = 70.f;
    } else if (distance == 70.f) {
        Log::debug("7");
        distance = 7.f;
    }
}

void SmoothFollow::LateUpdate() {
    if (!target) {
        target = engine().Find("Cam");
        return;
    }
    const Transform& t = target->transform();
    const Vector3 targetPosition = t.position();
    const float wantedAngle = t.eulerAngles().y;
    const float wantedHeight = targetPosition.y + height;

    Transform& self = transform();
    const float dt = static_cast<float>(time().deltaTime);
    // The clamp stops a long frame from overshooting: at rate 3 a 0.02 s frame closes 6% of the
    // gap, while 0.5 s gives 1.5, cut to 1.
    const float currentAngle =
        math::LerpAngle(self.eulerAngles().y, wantedAngle, math::Clamp01(rotationDampingH * dt));
    const float currentHeight = math::Lerp(self.position().y, wantedHeight, math::Clamp01(heightDamping * dt));

    // Only yaw turns the offset, so a pitching target does not change the distance.
    Vector3 position = targetPosition - math::Euler(0.f, currentAngle, 0.f) * kVectorForward * distance;
    position.y = currentHeight;
    self.SetPosition(position);
    self.LookAt(targetPosition);
}

} // namespace tv
