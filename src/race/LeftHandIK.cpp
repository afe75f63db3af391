/*
 * Pins an animator's two hand goals to the world poses of two marker objects, writing weights and
 * poses again on each IK callback so the hands follow the markers as they move.
 */
#include "race/LeftHandIK.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(LeftHandIK)

void LeftHandIK::Reflect(TypeBuilder<LeftHandIK>& b) {
    b.Field("LeftHand", &LeftHandIK::LeftHand)
        .Field("RightHand", &LeftHandIK::RightHand)
        .Field("ThisAnimator", &LeftHandIK::ThisAnimator);
}

void LeftHandIK::OnAnimatorIK(int) {
    Animator& a = *ThisAnimator;  // none: a missing reference, reported once
    const struct {
        AvatarIKGoal goal;
        // Refers to the component's own fields, so the table must not outlive this call.
        const Ref<GameObject>& marker;
    } hands[] = {{AvatarIKGoal::LeftHand, LeftHand}, {AvatarIKGoal::RightHand, RightHand}};
    for (const auto& h : hands) {
        const Transform& t = h.marker->transform();
        a.SetIKPositionWeight(h.goal, 1.f);
        a.SetIKRotationWeight(h.goal, 1.f);
        a.SetIKPosition(h.goal, t.position());
        a.SetIKRotation(h.goal, t.rotation());
    }
}

} // namespace tv
