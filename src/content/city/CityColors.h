/*
 * Defines opaque vertex colours as compile-time constants, plus Shade, which makes lighter or
 * darker variants by multiplying red, green and blue. The constants are inline, so source files
 * that include this header share one definition of each.
 */
#pragma once

#include "platform/core/MathTypes.h"

/// The city's fixed vertex colours (linear RGB); facades come from the map's palette.
namespace tv::citycolor {

inline constexpr Color kAsphalt{0.21f, 0.22f, 0.24f, 1.f};
inline constexpr Color kMarkingWhite{0.88f, 0.88f, 0.85f, 1.f};
inline constexpr Color kMarkingYellow{0.90f, 0.72f, 0.18f, 1.f};
inline constexpr Color kSidewalk{0.60f, 0.59f, 0.56f, 1.f};
inline constexpr Color kKerb{0.76f, 0.76f, 0.74f, 1.f};
inline constexpr Color kCourtyard{0.42f, 0.45f, 0.38f, 1.f};
inline constexpr Color kPlaza{0.70f, 0.66f, 0.58f, 1.f};
inline constexpr Color kGrass{0.33f, 0.55f, 0.24f, 1.f};
inline constexpr Color kMud{0.36f, 0.25f, 0.14f, 1.f};
inline constexpr Color kWater{0.14f, 0.30f, 0.40f, 1.f};
// Being linear, 0.50 here shows as about 0.735 in sRGB, so a value taken from an sRGB colour
// picker has to be converted before it goes in this list.
inline constexpr Color kStone{0.50f, 0.48f, 0.45f, 1.f};
inline constexpr Color kConcrete{0.58f, 0.57f, 0.55f, 1.f};
inline constexpr Color kRoofFlat{0.34f, 0.34f, 0.36f, 1.f};
inline constexpr Color kRoofTiles{0.55f, 0.24f, 0.17f, 1.f};
inline constexpr Color kGlass{0.18f, 0.24f, 0.32f, 1.f};
inline constexpr Color kShopGlass{0.12f, 0.15f, 0.18f, 1.f};
inline constexpr Color kRoofUnit{0.62f, 0.62f, 0.64f, 1.f};
inline constexpr Color kRamp{0.85f, 0.62f, 0.18f, 1.f};
inline constexpr Color kRampSide{0.45f, 0.40f, 0.34f, 1.f};
inline constexpr Color kBarrierRed{0.78f, 0.14f, 0.10f, 1.f};
inline constexpr Color kBarrierWhite{0.86f, 0.86f, 0.84f, 1.f};
inline constexpr Color kRailing{0.30f, 0.32f, 0.34f, 1.f};
inline constexpr Color kLampPole{0.24f, 0.26f, 0.29f, 1.f};
// Red is already at 1, and Shade does not clamp: a factor of 1.2 gives red 1.2, while factors up
// to 1 keep the channels in range.
inline constexpr Color kLampHead{1.00f, 0.92f, 0.68f, 1.f};
inline constexpr Color kTrunk{0.38f, 0.27f, 0.17f, 1.f};
inline constexpr Color kLeaves{0.20f, 0.42f, 0.18f, 1.f};
inline constexpr Color kCone{1.00f, 0.42f, 0.05f, 1.f};
inline constexpr Color kFountain{0.66f, 0.68f, 0.70f, 1.f};

/// `c` scaled by `f` (brightness), alpha kept.
inline Color Shade(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

} // namespace tv::citycolor
