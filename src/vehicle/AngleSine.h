#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"

namespace tv {

/// The sine of an angle in degrees, remembered for the last angle asked about. Suspension
/// geometry angles (caster, side tilt) stay put for whole drives while their sines are
/// needed every step; the angle is compared bit for bit, so -0 and +0 stay apart.
class AngleSine {
public:
    float Of(float degrees) {
        const auto bits = std::bit_cast<std::uint32_t>(degrees);
        if (!known_ || bits != degreesBits_) {
            value_ = std::sin(degrees * math::kDeg2Rad);
            degreesBits_ = bits;
            known_ = true;
        }
        return value_;
    }

private:
    std::uint32_t degreesBits_ = 0;
    float value_ = 0.f;
    bool known_ = false;
};

} // namespace tv
