#include "platform/render/desktop/MeshClusters.h"

#include <algorithm>
#include <numeric>

#include "platform/render/desktop/Frustum.h"

namespace tv {

namespace {

/// Spreads the low 10 bits of v so two zero bits follow each one.
std::uint32_t Spread(std::uint32_t v) {
    v &= 0x3ffu;
    v = (v | (v << 16)) & 0x030000ffu;
    v = (v | (v << 8)) & 0x0300f00fu;
    v = (v | (v << 4)) & 0x030c30c3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

/// Cuts the Morton-sorted triangles [first, last) where the curve moves to another cell of
/// the octree over the mesh, until every part has at most `most` triangles. Cells, not
/// runs of the curve, so a part never spans one of the curve's long jumps.
void Split(const std::vector<std::uint32_t>& sortedCodes, std::size_t first, std::size_t last, std::size_t most,
           std::vector<std::pair<std::size_t, std::size_t>>& parts) {
    if (last - first <= most) {
        parts.emplace_back(first, last);
        return;
    }
    const std::uint32_t differ = sortedCodes[first] ^ sortedCodes[last - 1];
    if (differ == 0) {
        // All in one finest cell: cut by count.
        for (std::size_t i = first; i < last; i += most) parts.emplace_back(i, std::min(last, i + most));
        return;
    }
    std::uint32_t bit = 1u << 31;
    while (!(differ & bit)) bit >>= 1;
    // Codes are sorted, so those with the bit set (under the shared higher bits) come last.
    const auto mid = std::partition_point(sortedCodes.begin() + static_cast<std::ptrdiff_t>(first),
                                          sortedCodes.begin() + static_cast<std::ptrdiff_t>(last),
                                          [bit](std::uint32_t c) { return (c & bit) == 0; });
    const auto split = static_cast<std::size_t>(mid - sortedCodes.begin());
    Split(sortedCodes, first, split, most, parts);
    Split(sortedCodes, split, last, most, parts);
}

} // namespace

std::vector<MeshClusters::Cluster> MeshClusters::Build(const std::vector<Vector3>& positions,
                                                        std::vector<std::uint32_t>& indices,
                                                        std::size_t minimumTriangles) {
    const std::size_t triangles = indices.size() / 3;
    if (triangles < std::max<std::size_t>(minimumTriangles, 1)) return {};
    Bounds box;
    for (const Vector3& p : positions) box.Encapsulate(p);
    const Vector3 size = glm::max(box.size(), Vector3(1e-6f));

    // Morton order of the triangle centres on a 1024^3 grid over the mesh's box.
    std::vector<std::uint32_t> code(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vector3 c = (positions[indices[3 * t]] + positions[indices[3 * t + 1]] + positions[indices[3 * t + 2]]) / 3.f;
        const Vector3 g = glm::clamp((c - box.min) / size, 0.f, 1.f) * 1023.f;
        code[t] = Spread(static_cast<std::uint32_t>(g.x)) | Spread(static_cast<std::uint32_t>(g.y)) << 1 |
                  Spread(static_cast<std::uint32_t>(g.z)) << 2;
    }
    std::vector<std::uint32_t> order(triangles);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return code[a] < code[b]; });

    std::vector<std::uint32_t> sorted(indices.size()), sortedCodes(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) sorted[3 * t + k] = indices[3 * order[t] + k];
        sortedCodes[t] = code[order[t]];
    }
    indices.swap(sorted);

    std::vector<std::pair<std::size_t, std::size_t>> parts;
    Split(sortedCodes, 0, triangles, kTrianglesPerCluster, parts);
    std::vector<Cluster> clusters;
    for (const auto& [first, last] : parts) {
        Cluster c;
        c.firstIndex = static_cast<std::uint32_t>(first * 3);
        c.indexCount = static_cast<std::uint32_t>((last - first) * 3);
        for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) c.bounds.Encapsulate(positions[indices[i]]);
        clusters.push_back(c);
    }
    return clusters;
}

void MeshClusters::Visible(const std::vector<Cluster>& clusters, const Frustum& view, const Matrix4& model,
                           std::vector<SubMesh>& out) {
    bool open = false;
    for (const Cluster& c : clusters) {
        if (!view.Intersects(c.bounds.Transformed(model))) {
            open = false;
            continue;
        }
        if (open) out.back().indexCount += c.indexCount;
        else out.push_back(SubMesh{c.firstIndex, c.indexCount});
        open = true;
    }
}

} // namespace tv
