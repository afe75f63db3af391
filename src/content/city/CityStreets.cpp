#include "content/city/CityStreets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/CityBuildContext.h"
#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "platform/core/GameObject.h"

namespace tv {

namespace {

/// Markings float this far above the asphalt, metres: enough to stay clear of it in the
/// depth buffer at a few hundred metres.
constexpr float kPaint = 0.04f;
constexpr float kDash = 3.f, kDashGap = 6.f, kLineWidth = 0.15f;

/// One grid line seen as a road: its centre runs along `dir` through `origin`.
struct Road {
    Vector2 origin;  // centre line at parameter 0
    Vector2 dir;     // unit, along the road
    Vector2 side;    // unit, across it
    float width;
    Vector2 At(float s, float offset) const { return origin + dir * s + side * offset; }
};

/// Parameter ranges along the road (s0..s1) where its centre line is open road, so
/// markings stop at the park, the water and the extent's edge.
std::vector<Vector2> OpenRuns(const CityPlan& plan, const Road& road, float s0, float s1) {
    std::vector<Vector2> runs;
    bool open = false;
    float start = 0.f;
    for (float s = s0; s <= s1 + 1e-3f; s += 1.f) {
        const bool here = plan.IsOpenRoad(road.At(s, 0.f), 0.f);
        if (here && !open) start = s;
        if (!here && open && s - 1.f - start > 1.f) runs.emplace_back(start, s - 1.f);
        open = here;
    }
    if (open && s1 - start > 1.f) runs.emplace_back(start, s1);
    return runs;
}

void Dashed(CityBuildContext& c, const Road& road, float s0, float s1, float offset, const Color& color) {
    for (float s = s0 + 1.f; s + kDash <= s1 - 1.f; s += kDash + kDashGap) {
        const Vector2 a = road.At(s, offset), b = road.At(s + kDash, offset);
        CityMeshKit::Band(c.chunks.Ground((a + b) * 0.5f), a, b, kLineWidth, kPaint, color);
    }
}

void Solid(CityBuildContext& c, const Road& road, float s0, float s1, float offset, const Color& color) {
    const Vector2 a = road.At(s0 + 1.f, offset), b = road.At(s1 - 1.f, offset);
    if (glm::length(b - a) > 0.5f) CityMeshKit::Band(c.chunks.Ground((a + b) * 0.5f), a, b, kLineWidth, kPaint, color);
}

/// Markings of one road between the crossing streets' bands `gaps` (sorted (lo, hi) ranges
/// of the parameter).
void Markings(CityBuildContext& c, const Road& road, const std::vector<Vector2>& gaps, float s0, float s1) {
    const bool avenue = road.width >= c.map.lamps.minStreetWidth;
    float from = s0;
    std::vector<Vector2> stretches;
    // Lines stop short of each junction, where the zebra crossings go.
    for (const Vector2& g : gaps) {
        if (g.x - 4.f > from) stretches.emplace_back(from, g.x - 4.f);
        from = std::max(from, g.y + 4.f);
    }
    if (s1 > from) stretches.emplace_back(from, s1);
    for (const Vector2& st : stretches)
        for (const Vector2& run : OpenRuns(c.plan, road, st.x, st.y)) {
            if (avenue) {
                Solid(c, road, run.x, run.y, -0.2f, citycolor::kMarkingYellow);
                Solid(c, road, run.x, run.y, 0.2f, citycolor::kMarkingYellow);
                Dashed(c, road, run.x, run.y, -0.25f * road.width, citycolor::kMarkingWhite);
                Dashed(c, road, run.x, run.y, 0.25f * road.width, citycolor::kMarkingWhite);
            } else {
                Dashed(c, road, run.x, run.y, 0.f, citycolor::kMarkingWhite);
            }
        }
}

/// A zebra crossing over `road` between parameters s..s+3.
void Zebra(CityBuildContext& c, const Road& road, float s) {
    const Vector2 middle = road.At(s + 1.5f, 0.f);
    if (!c.plan.IsOpenRoad(road.At(s, 0.f), 0.f) || !c.plan.IsOpenRoad(road.At(s + 3.f, 0.f), 0.f)) return;
    Mesh& m = c.chunks.Ground(middle);
    const float half = 0.5f * road.width - 1.f;
    for (float o = -half; o + 0.6f <= half; o += 1.2f)
        CityMeshKit::Band(m, road.At(s, o + 0.3f), road.At(s + 3.f, o + 0.3f), 0.6f, kPaint, citycolor::kMarkingWhite);
}

void RoadsOf(CityBuildContext& c, const std::vector<CityMap::Street>& lines,
             const std::vector<CityMap::Street>& crossing, bool northSouth) {
    const CityMap::Area& e = c.map.extent;
    const float s0 = northSouth ? e.min.y : e.min.x, s1 = northSouth ? e.max.y : e.max.x;
    for (const CityMap::Street& line : lines) {
        Road road{northSouth ? Vector2(line.at, 0.f) : Vector2(0.f, line.at),
                  northSouth ? Vector2(0.f, 1.f) : Vector2(1.f, 0.f), northSouth ? Vector2(1.f, 0.f) : Vector2(0.f, 1.f),
                  line.width};
        std::vector<Vector2> gaps;
        for (const CityMap::Street& x : crossing) gaps.emplace_back(x.at - 0.5f * x.width, x.at + 0.5f * x.width);
        Markings(c, road, gaps, s0, s1);
        // Zebra crossings on every approach of a junction with an avenue.
        for (const CityMap::Street& x : crossing) {
            if (std::max(line.width, x.width) < c.map.lamps.minStreetWidth) continue;
            Zebra(c, road, x.at + 0.5f * x.width + 1.f);
            Zebra(c, road, x.at - 0.5f * x.width - 4.f);
        }
    }
}

void BoundaryWall(CityBuildContext& c, float bottom) {
    const CityMap::Area& e = c.map.extent;
    const float t = CityPlan::kBoundaryThickness, h = c.map.boundaryWallHeight;
    GameObject& wall = c.WallGroup("Boundary Wall");
    const CityMap::Area sides[4] = {{e.min, Vector2(e.max.x, e.min.y + t)},
                                    {Vector2(e.min.x, e.max.y - t), e.max},
                                    {Vector2(e.min.x, e.min.y + t), Vector2(e.min.x + t, e.max.y - t)},
                                    {Vector2(e.max.x - t, e.min.y + t), Vector2(e.max.x, e.max.y - t)}};
    for (const CityMap::Area& s : sides) {
        c.Box(wall, Vector3(s.min.x, bottom, s.min.y), Vector3(s.max.x, h, s.max.y));
        // Drawn in chunk-sized pieces so each piece sits with its neighbours.
        const Vector2 size = s.max - s.min;
        const bool alongX = size.x > size.y;
        const float len = alongX ? size.x : size.y;
        const int pieces = std::max(1, static_cast<int>(std::ceil(len / c.map.chunkSize)));
        for (int i = 0; i < pieces; ++i) {
            const float a = len * static_cast<float>(i) / static_cast<float>(pieces);
            const float b = len * static_cast<float>(i + 1) / static_cast<float>(pieces);
            const Vector2 lo = alongX ? Vector2(s.min.x + a, s.min.y) : Vector2(s.min.x, s.min.y + a);
            const Vector2 hi = alongX ? Vector2(s.min.x + b, s.max.y) : Vector2(s.max.x, s.min.y + b);
            CityMeshKit::Box(c.chunks.Solids((lo + hi) * 0.5f), Vector3(lo.x, bottom, lo.y), Vector3(hi.x, h, hi.y),
                             citycolor::kConcrete, citycolor::Shade(citycolor::kConcrete, 1.1f));
        }
    }
}

} // namespace

void CityStreets::Build(CityBuildContext& c) {
    // The ground reaches below the canal's bed, so its sides are the canal's walls.
    const float bottom = -(c.map.canal.present ? c.map.canal.depth : 0.f) - 1.f;
    GameObject& road = c.Group("Road");
    for (const CityMap::Area& a : c.plan.roadGround) {
        c.Box(road, Vector3(a.min.x, bottom, a.min.y), Vector3(a.max.x, 0.f, a.max.y));
        c.chunks.ForEachGroundPart(a, [](Mesh& m, const CityMap::Area& part) {
            CityMeshKit::Flat(m, part.min, part.max, 0.f, citycolor::kAsphalt);
        });
    }
    c.Surface(road, 0, 1.f);
    RoadsOf(c, c.map.northSouth, c.map.eastWest, true);
    RoadsOf(c, c.map.eastWest, c.map.northSouth, false);
    BoundaryWall(c, bottom);
}

} // namespace tv
