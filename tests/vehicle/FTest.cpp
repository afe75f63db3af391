#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Rotation.h"
#include "vehicle/F.h"

namespace tv {
namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w) &&
           std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// The rims spin by F::Roll instead of Transform::Rotate's Euler(0, 0, z): it has to be the
// same rotation to the last bit, signs of the zero parts included, or the spin drifts apart.
TEST(F, RollIsEulerAboutZBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (float z : {0.f, -0.f, 1e-30f, -1e-30f, 1e-7f, 0.5f, -0.5f, 1.f, 90.f, -90.f, 179.99f, 180.f, -180.f, 360.f,
                    720.5f, -12345.678f, 3.0e5f, 1e30f, -1e30f, kInf, -kInf, std::nanf("")}) {
        const Quaternion want = math::Euler(0.f, 0.f, z);
        const Quaternion got = F::Roll(z);
        EXPECT_TRUE(SameBits(got, want) || (std::isnan(want.w) && std::isnan(got.w))) << z;
    }
    // Every 97th float bit pattern between the smallest normal and 1e6 degrees, both signs:
    // a frame's turn of a rim is anywhere in there.
    int checked = 0;
    for (std::uint32_t bits = 0x00800000u; bits < std::bit_cast<std::uint32_t>(1e6f); bits += 97u) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const float z = std::bit_cast<float>(bits | sign);
            if (!SameBits(F::Roll(z), math::Euler(0.f, 0.f, z))) {
                ADD_FAILURE() << "differs at " << z;
                return;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20'000'000);
}

// The wheels steer by F::HeadingPitch instead of SetLocalEulerAngles' Euler(x, y, 0).
TEST(F, HeadingPitchIsEulerWithoutRollBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.f, -0.f, 1e-30f, -1e-30f, 0.25f, -3.f, 15.f, -40.f, 90.f, 180.f, 359.9f, -720.f, 1e30f, kInf};
    for (float x : specials)
        for (float y : specials) {
            const Quaternion want = math::Euler(x, y, 0.f);
            const Quaternion got = F::HeadingPitch(x, y);
            EXPECT_TRUE(SameBits(got, want) || (std::isnan(want.w) && std::isnan(got.w))) << x << ", " << y;
        }
    // A grid up to 400 degrees, both signs: every 4099th float bit pattern for the pitch
    // against a handful of headings spread over the same range.
    int checked = 0;
    for (std::uint32_t ybits = 0x00800000u; ybits < std::bit_cast<std::uint32_t>(400.f); ybits += 4099u * 30011u)
        for (std::uint32_t xbits = 0x00800000u; xbits < std::bit_cast<std::uint32_t>(400.f); xbits += 4099u)
            for (std::uint32_t sign : {0u, 0x80000000u}) {
                const float x = std::bit_cast<float>(xbits | sign), y = std::bit_cast<float>(ybits ^ sign);
                if (!SameBits(F::HeadingPitch(x, y), math::Euler(x, y, 0.f))) {
                    ADD_FAILURE() << "differs at " << x << ", " << y;
                    return;
                }
                ++checked;
            }
    EXPECT_GT(checked, 1'000'000);
}

} // namespace
} // namespace tv
