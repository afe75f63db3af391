#pragma once

#include <string>

namespace tv {

template <class T> class TypeBuilder;

/// One named state of an Animator (an animation the model can be in).
struct AnimatorState {
    static void Reflect(TypeBuilder<AnimatorState>& b);

    /// State name, unique within the animator ("Idle", "Dance1").
    std::string name;
    /// Length of one cycle at speed 1, seconds, >= 0; 0 = no length (normalized time stays 0).
    float length = 0.f;
    /// Repeats; a non-looping state with a length moves on to `next` when it ends.
    bool loop = true;
    /// State entered when a non-looping state ends ("" = stay).
    std::string next;
};

} // namespace tv
