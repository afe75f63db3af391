/*
 * Collects the city's geometry in a grid of chunks, two meshes to each, and finally turns the
 * filled ones into scene objects. Builders pick a mesh by a ground point and append to it, so many
 * small parts end up in few objects. Emitting empties the grid and is therefore the last step.
 */
#include "content/city/CityChunks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

namespace {
/// Chunks along one side: at least one, and not absurdly many for a map that skipped its checks.
int ChunksAlong(float length, float size) {
    // The small subtraction stops rounding from adding an empty chunk: 400.01 m in chunks of 100 m
    // still gives 4, not 5. The limit of 256 also bounds the memory reserved for the grid.
    return std::clamp(static_cast<int>(std::ceil(length / size - 1e-3f)), 1, 256);
}
} // namespace

CityChunks::CityChunks(const CityMap::Area& extent, float chunkSize)
    : extent_(extent),
      size_(std::max(chunkSize, 1.f)),
      columns_(ChunksAlong(extent.max.x - extent.min.x, size_)),
      rows_(ChunksAlong(extent.max.y - extent.min.y, size_)),
      ground_(static_cast<std::size_t>(columns_ * rows_)),
      solids_(static_cast<std::size_t>(columns_ * rows_)) {}

// Points outside the extent go to the nearest border chunk. The far edge needs this too: with an
// extent of 0..400 and chunks of 100 m, x = 400 gives 4 and is brought back to 3.
std::size_t CityChunks::Index(const Vector2& p) const {
    const int i = std::clamp(static_cast<int>(std::floor((p.x - extent_.min.x) / size_)), 0, columns_ - 1);
    const int j = std::clamp(static_cast<int>(std::floor((p.y - extent_.min.y) / size_)), 0, rows_ - 1);
    return static_cast<std::size_t>(j * columns_ + i);
}

CityMap::Area CityChunks::ChunkArea(int column, int row) const {
    const Vector2 lo = extent_.min + Vector2(static_cast<float>(column), static_cast<float>(row)) * size_;
    // The last column and row are cut at the extent: over 0..250 with chunks of 100 m, column 2
    // spans 200..250.
    return {lo, glm::min(lo + Vector2(size_), extent_.max)};
}

void CityChunks::Emit(Engine& engine, Transform& parent, CityLayout::Stats& stats, Vector3& boundsMin,
                      Vector3& boundsMax) {
    // One white material is shared by all the chunk objects.
    const auto material = std::make_shared<Material>("City", Color{1.f, 1.f, 1.f, 1.f});
    bool first = true;
    const auto emit = [&](Mesh& mesh, const std::string& name, bool casts) {
        // An empty chunk makes no object and leaves the bounds alone; if all are empty, the
        // caller's bounds keep their old values.
        if (mesh.indices.empty()) return;
        mesh.name = name;
        const Bounds b = mesh.bounds();
        // The first mesh replaces whatever the caller passed in, so the bounds need no starting
        // value.
        boundsMin = first ? b.min : glm::min(boundsMin, b.min);
        boundsMax = first ? b.max : glm::max(boundsMax, b.max);
        first = false;
        stats.triangles += static_cast<std::int64_t>(mesh.triangleCount());
        if (casts) stats.shadowTriangles += static_cast<std::int64_t>(mesh.triangleCount());
        ++stats.meshes;
        stats.shadowCasters += casts ? 1 : 0;
        ++stats.objects;
        GameObject& go = engine.CreateGameObject(name, &parent);
        go.SetLayer(Layers::kScenery);
        // The mesh is moved, not copied, so its bounds and triangle count have to be read before
        // this point.
        go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMaterial(material);
        r.castShadows = casts;
    };
    for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < columns_; ++i) {
            // Must use the same row-by-row order as Index, or names would not match the chunks.
            const std::size_t k = static_cast<std::size_t>(j * columns_ + i);
            const std::string id = std::to_string(i) + "," + std::to_string(j);
            emit(ground_[k], "Chunk " + id + " Ground", false);
            emit(solids_[k], "Chunk " + id + " Solids", true);
        }
}

} // namespace tv
