#pragma once

#include "platform/core/Component.h"

namespace tv {

class Animator;

/// Puts a driver figure's hands on the steering wheel: at each IK pass of its animator both
/// hand goals take the pose of their markers on the wheel, at full weight.
class LeftHandIK : public Component {
    TV_COMPONENT(LeftHandIK, Component)
public:
    static void Reflect(TypeBuilder<LeftHandIK>& b);

    /// The markers on the steering wheel (their transforms' world poses are the goals).
    Ref<GameObject> LeftHand;
    Ref<GameObject> RightHand;
    /// The figure's animator, on this object (its IK pass calls OnAnimatorIK here).
    Ref<Animator> ThisAnimator;

    void OnAnimatorIK(int layerIndex) override;
};

} // namespace tv
