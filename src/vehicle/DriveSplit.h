#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace tv {

/// (1/n)^power, the torque share of each of n driven outputs, remembered for the last n and
/// power: both change only when the drivetrain is rebuilt or retuned, and pow is dear.
class DriveSplit {
public:
    float Factor(int n, float power) {
        const auto bits = std::bit_cast<std::uint32_t>(power);
        if (!known_ || n != n_ || bits != powerBits_) {
            factor_ = std::pow(1.f / static_cast<float>(n), power);
            n_ = n;
            powerBits_ = bits;
            known_ = true;
        }
        return factor_;
    }

private:
    int n_ = 0;
    std::uint32_t powerBits_ = 0;
    float factor_ = 0.f;
    bool known_ = false;
};

} // namespace tv
