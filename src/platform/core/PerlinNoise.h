#pragma once

namespace tv::math {

/// Smooth 2-D gradient noise in 0..1 (0.5 at whole-number points), repeating every 256
/// units; the same inputs give the same value on every run and machine.
float PerlinNoise(float x, float y);

} // namespace tv::math
