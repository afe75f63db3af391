#pragma once

#include <cstdint>

#include "platform/core/MathTypes.h"

namespace tv {

class Wheel;

/// What a wheel shows each frame, apart from its contact and friction: its steering pose,
/// the rim turning at the wheel's spin (and wobbling once damaged), the tyre pressed in at
/// the contact, and a bare rim glowing while it scrapes a sparking surface.
class WheelLook {
public:
    /// One frame of `wheel`'s looks.
    void Update(Wheel& wheel);

private:
    /// The steering rotation last written and the angles it was made from: the same
    /// angles, bit for bit, make the same rotation, so it is only worked out again when one
    /// of them moved.
    std::uint32_t xBits_ = 0;
    std::uint32_t yBits_ = 0;
    Quaternion rotation_{1.f, 0.f, 0.f, 0.f};
    bool known_ = false;
};

/// The wheel's sounds, on its impact source: a landing, the air leaking out, the tyre
/// popping.
class WheelSounds {
public:
    /// Touching down after `airTime` seconds in the air (louder the longer), unless the
    /// source is already playing.
    static void Landing(Wheel& wheel, float airTime);
    static void AirLeak(Wheel& wheel);
    static void Pop(Wheel& wheel);
};

} // namespace tv
