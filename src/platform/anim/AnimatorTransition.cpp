/*
 * Binds a transition's endpoints and trigger to reflection names; choosing and firing transitions
 * happens in Animator::Update.
 */
#include "platform/anim/AnimatorTransition.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& b) {
    b.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("trigger", &AnimatorTransition::trigger);
}

} // namespace tv
