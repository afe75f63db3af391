/*
 * Binds an animation state's data members to the string names under which reflection exposes them;
 * it holds no playback logic.
 */
#include "platform/anim/AnimatorState.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& b) {
    b.Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("next", &AnimatorState::next);
}

} // namespace tv
