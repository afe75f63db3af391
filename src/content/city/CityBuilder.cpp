/*
 * Builds a whole city from a map and returns the poses and bounds that the rest of the game needs.
 * The plan is derived first, then each part adds objects, colliders and triangles through one
 * shared context. Emitting the chunks has to wait until all parts have run, because they append to
 * those meshes up to the end. Race positions come from the map and the plan's ground heights
 * alone.
 */
#include "content/city/CityBuilder.h"

#include <string>

#include "content/city/CityBlocks.h"
#include "content/city/CityBuildContext.h"
#include "content/city/CityCanal.h"
#include "content/city/CityChunks.h"
#include "content/city/CityPark.h"
#include "content/city/CityPlan.h"
#include "content/city/CityProps.h"
#include "content/city/CityStreets.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Rotation.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

namespace {

Vector3 Lift(const CityPlan& plan, const Vector2& p, float height) {
    return Vector3(p.x, plan.GroundHeight(p) + height, p.y);
}

// Ignores the height difference, so the result turns about the vertical axis without tilting. The
// points must differ on the ground to give a direction.
Quaternion Facing(const Vector3& from, const Vector3& to) {
    const Vector3 d(to.x - from.x, 0.f, to.z - from.z);
    return math::LookRotation(d, kVectorUp);
}

CityLayout::Pose Spawn(const CityPlan& plan, const Vector2& at, float heading, float height) {
    return {Lift(plan, at, height), math::Euler(0.f, heading, 0.f)};
}

void Race(const CityMap& map, const CityPlan& plan, CityLayout& out) {
    const CityMap::Race& race = map.race;
    const std::size_t n = race.line.size();
    // Positions go in first with no rotation, because each marker is then turned towards another
    // that may come later in the list.
    for (const Vector2& p : race.line) out.raceMarkers.push_back({Lift(plan, p, race.markerHeight), kQuatIdentity});
    for (std::size_t i = 0; i < n; ++i) {
        // The lap end looks at the lap start, where the next lap begins.
        const std::size_t next = i == 59 || i + 1 == n ? 7 : i + 1;
        out.raceMarkers[i].rotation = Facing(out.raceMarkers[i].position, out.raceMarkers[next].position);
    }
    for (const auto& lane : race.aiLanes) {
        auto& chain = out.aiLanes.emplace_back();
        for (const CityMap::Waypoint& w : lane) chain.push_back({Lift(plan, w.at, race.markerHeight), w.speed, w.radius});
    }
    for (const Vector2& p : race.resetPoints) out.resetPoints.push_back({Lift(plan, p, race.spawnHeight), kQuatIdentity});
    for (std::size_t i = 0; i < out.resetPoints.size(); ++i) {
        // The list is a ring: of four points, the last looks at the first. A single point would
        // face itself, so it keeps the identity rotation.
        const std::size_t next = (i + 1) % out.resetPoints.size();
        if (next != i)
            out.resetPoints[i].rotation = Facing(out.resetPoints[i].position, out.resetPoints[next].position);
    }
    out.playerSpawn = Spawn(plan, race.player, race.gridHeading, race.spawnHeight);
    for (const Vector2& p : race.ai) out.aiSpawns.push_back(Spawn(plan, p, race.gridHeading, race.spawnHeight));
    out.freeRideSpawn = Spawn(plan, map.freeRide.at, map.freeRide.heading, race.spawnHeight);
}

} // namespace

CityLayout CityBuilder::Build(Engine& engine, const CityMap& map) {
    PhysicsWorld::Of(engine);
    const CityPlan plan = CityPlan::From(map);
    CityChunks chunks(map.extent, map.chunkSize);
    GameObject& root = engine.CreateGameObject("City");
    // Everything built here is scenery, driven on or not (the walls layer): what hides a
    // driver's view of its target.
    root.SetLayer(Layers::kScenery);
    // The context keeps references to the map, plan, chunks and root, so these must outlive it.
    CityBuildContext c(engine, map, plan, chunks, root.transform());
    // The root was not made through Group, so it is counted by hand.
    ++c.stats.objects;

    CityStreets::Build(c);
    CityBlocks::Build(c);
    CityPark::Build(c);
    CityCanal::Build(c);
    CityProps::Build(c);

    CityLayout layout;
    GameObject& meshes = c.Group("Meshes");
    chunks.Emit(engine, meshes.transform(), c.stats, layout.boundsMin, layout.boundsMax);
    Race(map, plan, layout);
    // Copied last, since the Meshes group and Emit are still handed the context's stats after the
    // parts are done.
    layout.stats = c.stats;
    return layout;
}

std::optional<CityLayout> CityBuilder::BuildFile(Engine& engine, const std::filesystem::path& file) {
    std::string error;
    const std::optional<CityMap> map = CityMap::LoadFile(file, error);
    // Loading finishes before anything is created, so a failed load leaves the engine as it was.
    if (!map) return std::nullopt;
    return Build(engine, *map);
}

} // namespace tv
