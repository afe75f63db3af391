#pragma once

#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"
#include "platform/render/Mesh.h"

namespace tv {

class Engine;
class Transform;

/// The city's geometry gathered into square chunks, two meshes each: the ground (roads,
/// sidewalks, grass, water, and details flush with walls such as windows; receives shadows
/// but casts none) and the solids (buildings, props; cast shadows). A piece goes to the chunk holding the point it is filed under, so
/// the whole city draws in a few dozen calls whatever its number of pieces.
class CityChunks {
public:
    CityChunks(const CityMap::Area& extent, float chunkSize);

    /// The ground or solids mesh of the chunk holding ground position `p` (clamped to the extent).
    Mesh& Ground(const Vector2& p) { return ground_[Index(p)]; }
    Mesh& Solids(const Vector2& p) { return solids_[Index(p)]; }
    /// Calls `add(mesh, part)` with the ground mesh of every chunk that `area` overlaps and
    /// the part of `area` inside it, so large flat pieces split at chunk borders.
    template <class F> void ForEachGroundPart(const CityMap::Area& area, F&& add) {
        for (int j = 0; j < rows_; ++j)
            for (int i = 0; i < columns_; ++i) {
                const CityMap::Area c = ChunkArea(i, j);
                CityMap::Area part{glm::max(c.min, area.min), glm::min(c.max, area.max)};
                if (part.max.x - part.min.x <= 1e-4f || part.max.y - part.min.y <= 1e-4f) continue;
                add(ground_[static_cast<std::size_t>(j * columns_ + i)], part);
            }
    }

    /// Makes one object per non-empty mesh under `parent` (all drawn with one shared
    /// vertex-coloured material) and adds what they cost to `stats`; the meshes move into
    /// the objects.
    void Emit(Engine& engine, Transform& parent, CityLayout::Stats& stats, Vector3& boundsMin, Vector3& boundsMax);

    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    std::size_t Index(const Vector2& p) const;
    CityMap::Area ChunkArea(int column, int row) const;

    CityMap::Area extent_;
    float size_;
    int columns_;
    int rows_;
    std::vector<Mesh> ground_;
    std::vector<Mesh> solids_;
};

} // namespace tv
