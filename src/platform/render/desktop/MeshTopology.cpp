#include "platform/render/desktop/MeshTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"

namespace tv {

namespace {

/// A position rounded to a fine grid, so the seam vertices of revolved shapes (sin 2 pi is
/// not quite 0) weld with their twins. Points that happen to round apart only make the mesh
/// count as open, which is the safe answer.
struct PositionKey {
    std::int64_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};
struct PositionHash {
    std::size_t operator()(const PositionKey& k) const {
        return static_cast<std::size_t>(k.x * 73856093) ^ static_cast<std::size_t>(k.y * 19349663) ^
               static_cast<std::size_t>(k.z * 83492791);
    }
};

} // namespace

bool MeshTopology::IsClosed(const Mesh& mesh) {
    const std::size_t n = mesh.positions.size();
    if (mesh.indices.size() < 12) return false;
    const Bounds box = mesh.bounds();
    const Vector3 extent = box.size();
    const float cell = std::max({extent.x, extent.y, extent.z}) / 131072.f;
    if (!(cell > 0.f) || !std::isfinite(cell)) return false;
    std::unordered_map<PositionKey, std::uint32_t, PositionHash> ids;
    ids.reserve(n);
    std::vector<std::uint32_t> weld(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 q = (mesh.positions[i] - box.min) / cell;
        const PositionKey key{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
        weld[i] = ids.emplace(key, static_cast<std::uint32_t>(ids.size())).first->second;
    }
    std::unordered_map<std::uint64_t, int> edges;
    edges.reserve(mesh.indices.size());
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) return false;
        const std::uint32_t v[3] = {weld[i0], weld[i1], weld[i2]};
        // Triangles that collapse to a line or a point (at the poles of a sphere) cover nothing.
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = v[e], b = v[(e + 1) % 3];
            if (++edges[static_cast<std::uint64_t>(a) << 32 | b] > 1) return false;
        }
        const Vector3& p0 = mesh.positions[i0];
        const Vector3& p1 = mesh.positions[i1];
        const Vector3& p2 = mesh.positions[i2];
        volume += static_cast<double>(glm::dot(p0, glm::cross(p1, p2)));
    }
    for (const auto& entry : edges) {
        const std::uint64_t reverse = (entry.first << 32) | (entry.first >> 32);
        if (!edges.contains(reverse)) return false;
    }
    return volume > 0.0;
}

} // namespace tv
