#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

/// One live particle, in world space, as the renderer draws it.
struct LiveParticle {
    Vector3 position{0.f};  ///< metres, world space
    Vector3 velocity{0.f};  ///< metres per second
    float age = 0.f;        ///< seconds since emission, 0..lifetime
    float lifetime = 1.f;   ///< seconds it lives in total, > 0
    float size = 1.f;       ///< diameter, metres, >= 0
    Color color;            ///< linear RGBA
};

} // namespace tv
