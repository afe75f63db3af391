#pragma once

// The bumpy ground the physics and vehicle benchmarks run on: 200 m × 200 m, 100 × 100
// cells of two triangles (20,000 triangles), heights within ±0.3 m. Front faces point up.

#include <cmath>
#include <vector>

#include "platform/core/MathTypes.h"

namespace tv::bench {

/// Triangles per side of the square, cells (each cell is two triangles).
inline constexpr int kGroundGrid = 100;
/// Side of the square, metres, centred on the origin.
inline constexpr float kGroundExtent = 200.f;

/// Ground height at (x, z), metres, -0.3..0.3.
inline float GroundHeight(float x, float z) { return 0.3f * std::sin(x * 0.25f) * std::cos(z * 0.2f); }

/// Vertex positions (metres) and triangle indices (three per triangle) of the ground.
struct GroundMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

inline GroundMesh BuildGroundMesh() {
    GroundMesh m;
    const float cell = kGroundExtent / kGroundGrid;
    m.vertices.reserve((kGroundGrid + 1) * (kGroundGrid + 1));
    m.indices.reserve(6 * kGroundGrid * kGroundGrid);
    for (int z = 0; z <= kGroundGrid; ++z)
        for (int x = 0; x <= kGroundGrid; ++x) {
            const float px = -0.5f * kGroundExtent + x * cell, pz = -0.5f * kGroundExtent + z * cell;
            m.vertices.push_back({px, GroundHeight(px, pz), pz});
        }
    for (int z = 0; z < kGroundGrid; ++z)
        for (int x = 0; x < kGroundGrid; ++x) {
            const int a = z * (kGroundGrid + 1) + x, b = a + 1, c = a + kGroundGrid + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

} // namespace tv::bench
