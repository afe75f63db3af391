/*
 * Builds the park from the ground plan: grass with its kerb, the mud patch and the trees.
 * Colliders and drawn faces are made separately, with the faces going into the shared chunk
 * meshes. Tree places are found by seeded random tries that keep clear of the mud, the ramps and
 * each other.
 */
#include "content/city/CityPark.h"

#include <vector>

#include "content/city/CityBuildContext.h"
#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "content/city/CityRandom.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsMaterial.h"

namespace tv {

namespace {

// Least distance between two trees, metres.
constexpr float kTreeSpacing = 7.f;
constexpr float kMudSkin = 0.1f;  // thickness of the mud patch's collider, metres

// Draws random points and keeps those that pass. At most 40 tries are made per wanted tree, so 3
// trees get 120 tries and a crowded park ends up with fewer trees instead of looping forever.
std::vector<Vector2> TreeSpots(const CityBuildContext& c) {
    const CityMap::Park& park = c.map.park;
    const CityMap::Area& g = c.plan.park;
    CityRandom rng(park.seed);
    std::vector<Vector2> spots;
    for (int attempt = 0; attempt < park.trees * 40 && static_cast<int>(spots.size()) < park.trees; ++attempt) {
        // Stays 4 m inside the grass on each side.
        const Vector2 p(rng.Range(g.min.x + 4.f, g.max.x - 4.f), rng.Range(g.min.y + 4.f, g.max.y - 4.f));
        const CityMap::Area& mud = park.mud;
        if (p.x > mud.min.x - 5.f && p.x < mud.max.x + 5.f && p.y > mud.min.y - 5.f && p.y < mud.max.y + 5.f) continue;
        bool clear = true;
        // Wedges include the canal's jump ramps as well as the map's stunt ramps.
        for (const CityPlan::Wedge& w : c.plan.wedges) clear = clear && !w.Covers(p, 12.f);
        for (const Vector2& q : spots) clear = clear && glm::length(p - q) >= kTreeSpacing;
        if (clear) spots.push_back(p);
    }
    return spots;
}

} // namespace

void CityPark::Build(CityBuildContext& c) {
    if (!c.plan.hasPark) return;
    const CityMap::Area& g = c.plan.park;
    const float y = c.map.kerbHeight;
    GameObject& park = c.Group("Park");
    // The collider spans the whole park, also beneath the mud; only the drawn grass has a hole.
    BoxCollider& grass = c.Box(park, Vector3(g.min.x, -0.35f, g.min.y), Vector3(g.max.x, y, g.max.y));
    PhysicsMaterial turf;
    turf.dynamicFriction = turf.staticFriction = 0.4f;  // grass grips at 2 x 0.4 = 0.8
    grass.SetMaterial(turf);
    c.Surface(park, 2, 1.f);
    // The grass leaves a hole for the mud rather than lying under it, so neither flickers.
    for (const CityMap::Area& r : CityPlan::Without(g, c.map.park.mud))
        c.chunks.ForEachGroundPart(r, [&](Mesh& m, const CityMap::Area& part) {
            CityMeshKit::Flat(m, part.min, part.max, y, citycolor::kGrass);
        });
    Mesh& edge = c.chunks.Ground((g.min + g.max) * 0.5f);
    const Vector2 sw = g.min, se(g.max.x, g.min.y), ne = g.max, nw(g.min.x, g.max.y);
    // One outward-facing wall per side closes the step between the road at 0 and the raised grass.
    CityMeshKit::Wall(edge, sw, se, 0.f, y, Vector2(0.f, -1.f), citycolor::kKerb);
    CityMeshKit::Wall(edge, nw, ne, 0.f, y, Vector2(0.f, 1.f), citycolor::kKerb);
    CityMeshKit::Wall(edge, sw, nw, 0.f, y, Vector2(-1.f, 0.f), citycolor::kKerb);
    CityMeshKit::Wall(edge, se, ne, 0.f, y, Vector2(1.f, 0.f), citycolor::kKerb);

    // The mud stands a millimetre proud of the grass so a wheel's ray meets it first.
    const CityMap::Area& mud = c.map.park.mud;
    GameObject& patch = c.Group("Mud", &park.transform());
    // Only the collider is raised. With a kerb height of 0.15 it spans 0.051 to 0.151, while the
    // mud is drawn at 0.15, level with the grass.
    c.Box(patch, Vector3(mud.min.x, y + 0.001f - kMudSkin, mud.min.y), Vector3(mud.max.x, y + 0.001f, mud.max.y));
    c.Surface(patch, 1, 0.5f);
    CityMeshKit::Flat(c.chunks.Ground((mud.min + mud.max) * 0.5f), mud.min, mud.max, y, citycolor::kMud);

    GameObject& trees = c.WallGroup("Trees", &park.transform());
    // A generator of its own, so drawing sizes does not disturb the sequence that places the
    // trees.
    CityRandom sizes(c.map.park.seed, 1);
    for (const Vector2& p : TreeSpots(c)) c.Tree(trees, p, y, sizes.Range(0.8f, 1.4f));
}

} // namespace tv
