#pragma once

#include <cstdint>

#include "platform/core/MathTypes.h"

namespace tv {

/// An 8-bit RGBA colour (0..255 per channel), as marks store it.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};

/// One slot of the scene's skid-mark ring: a point of a wheel's trail and the quad from the
/// point it joins to.
struct MarkSection {
    /// Centre of the mark, world metres (already lifted off the ground).
    Vector3 Pos{0.f};
    /// Ground normal there.
    Vector3 Normal{0.f, 1.f, 0.f};
    /// Across-the-trail unit vector (xyz) and handedness (w).
    Vector4 Tangent{0.f};
    /// Left and right edge, world metres.
    Vector3 Posl{0.f}, Posr{0.f};
    Color32 Colour{};
    /// Slot this section joins to; -1 starts a trail.
    int LastIndex = -1;
};

} // namespace tv
