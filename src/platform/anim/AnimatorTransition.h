#pragma once

#include <string>

namespace tv {

template <class T> class TypeBuilder;

/// A switch between Animator states fired by a trigger; firing consumes the trigger.
struct AnimatorTransition {
    static void Reflect(TypeBuilder<AnimatorTransition>& b);

    /// State the transition leaves ("" = any state).
    std::string from;
    /// State it enters.
    std::string to;
    /// Trigger parameter that fires it.
    std::string trigger;
};

} // namespace tv
