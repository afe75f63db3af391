/*
 * Draws the canal and gives it colliders, working from the planned rectangle and crossings, so the
 * plan must be filled in before Build runs. Visible faces go into the shared chunk meshes, while
 * collision boxes go on objects grouped under "Canal". Of the two helpers, LongWall only draws and
 * Rail both draws and collides.
 */
#include "content/city/CityCanal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/CityBuildContext.h"
#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "platform/core/GameObject.h"

namespace tv {

namespace {

constexpr float kDeckThickness = 1.f;
constexpr float kRailHeight = 1.f, kRailWidth = 0.3f;

/// A wall from a to b drawn in pieces no longer than a chunk, each filed with its chunk.
void LongWall(CityBuildContext& c, const Vector2& a, const Vector2& b, float y0, float y1, const Vector2& facing) {
    // Pieces span at most half a chunk, so one filed by its midpoint reaches no more than a
    // quarter chunk past that chunk's border. With 250 m chunks a 600 m wall gives ceil(600 / 125)
    // = 5 pieces of 120 m.
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / (0.5f * c.map.chunkSize))));
    for (int i = 0; i < pieces; ++i) {
        // Both ends use the same formula, so one piece's q equals the next one's p and no gap
        // opens between them.
        const Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(pieces));
        const Vector2 q = a + (b - a) * (static_cast<float>(i + 1) / static_cast<float>(pieces));
        CityMeshKit::Wall(c.chunks.Ground((p + q) * 0.5f), p, q, y0, y1, facing, citycolor::kStone);
    }
}

void Rail(CityBuildContext& c, GameObject& owner, const Vector3& lo, const Vector3& hi) {
    CityMeshKit::Box(c.chunks.Solids(Vector2(0.5f * (lo.x + hi.x), 0.5f * (lo.z + hi.z))), lo, hi, citycolor::kRailing,
                     citycolor::Shade(citycolor::kRailing, 1.2f));
    c.Box(owner, lo, hi);
}

} // namespace

void CityCanal::Build(CityBuildContext& c) {
    if (!c.plan.hasCanal) return;
    const CityMap::Canal& canal = c.map.canal;
    const CityMap::Area& w = c.plan.canal;
    GameObject& root = c.Group("Canal");

    GameObject& bed = c.Group("Bed", &root.transform());
    // The collider's top is the bed, not the water: at depth 4 it fills y -5 to -4. The water is
    // drawn without a collider, so a car sinks through it and lands on the mud.
    c.Box(bed, Vector3(w.min.x, -canal.depth - 1.f, w.min.y), Vector3(w.max.x, -canal.depth, w.max.y));
    c.Surface(bed, 1, 0.5f);
    c.chunks.ForEachGroundPart(w, [&](Mesh& m, const CityMap::Area& part) {
        CityMeshKit::Flat(m, part.min, part.max, canal.waterLevel, citycolor::kWater);
    });
    // The walls are the sides of the road's ground; these faces only show them.
    const float bottom = -canal.depth;
    LongWall(c, w.min, Vector2(w.max.x, w.min.y), bottom, 0.f, Vector2(0.f, 1.f));
    LongWall(c, Vector2(w.min.x, w.max.y), w.max, bottom, 0.f, Vector2(0.f, -1.f));
    LongWall(c, w.min, Vector2(w.min.x, w.max.y), bottom, 0.f, Vector2(1.f, 0.f));
    LongWall(c, Vector2(w.max.x, w.min.y), w.max, bottom, 0.f, Vector2(-1.f, 0.f));

    // A parapet where the water ends at a street (the extent's edge has its wall).
    GameObject& rails = c.WallGroup("Railings", &root.transform());
    // The tolerance keeps rounding from turning an end on the extent's edge into a street end. The
    // box starts at the bed, closing the end below street level too.
    if (w.min.x > c.map.extent.min.x + 1e-3f)
        Rail(c, rails, Vector3(w.min.x, bottom, w.min.y), Vector3(w.min.x + kRailWidth, kRailHeight, w.max.y));
    if (w.max.x < c.map.extent.max.x - 1e-3f)
        Rail(c, rails, Vector3(w.max.x - kRailWidth, bottom, w.min.y), Vector3(w.max.x, kRailHeight, w.max.y));

    // Counts built bridges only, so the names stay consecutive when jump crossings are skipped.
    int index = 0;
    for (const CityPlan::Crossing& x : c.plan.crossings) {
        if (x.jump) continue;
        const CityMap::Area& d = x.deck;
        GameObject& deck = c.Group("Bridge " + std::to_string(index++), &root.transform());
        // The deck's top is level with the road at y = 0, leaving no step to drive over.
        c.Box(deck, Vector3(d.min.x, -kDeckThickness, d.min.y), Vector3(d.max.x, 0.f, d.max.y));
        c.Surface(deck, 0, 1.f);
        Mesh& m = c.chunks.Ground((d.min + d.max) * 0.5f);
        CityMeshKit::Flat(m, d.min, d.max, 0.f, citycolor::kAsphalt);
        CityMeshKit::Wall(m, d.min, Vector2(d.max.x, d.min.y), -kDeckThickness, 0.f, Vector2(0.f, -1.f),
                          citycolor::kConcrete);
        CityMeshKit::Wall(m, Vector2(d.min.x, d.max.y), d.max, -kDeckThickness, 0.f, Vector2(0.f, 1.f),
                          citycolor::kConcrete);
        CityMeshKit::Wall(m, d.min, Vector2(d.min.x, d.max.y), -kDeckThickness, 0.f, Vector2(-1.f, 0.f),
                          citycolor::kConcrete);
        CityMeshKit::Wall(m, Vector2(d.max.x, d.min.y), d.max, -kDeckThickness, 0.f, Vector2(1.f, 0.f),
                          citycolor::kConcrete);
        // Rails stand inside the deck's west and east edges and run along z, which leaves both
        // ends open to traffic.
        Rail(c, deck, Vector3(d.min.x, 0.f, d.min.y), Vector3(d.min.x + kRailWidth, kRailHeight, d.max.y));
        Rail(c, deck, Vector3(d.max.x - kRailWidth, 0.f, d.min.y), Vector3(d.max.x, kRailHeight, d.max.y));
    }
}

} // namespace tv
