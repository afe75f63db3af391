/*
 * Builds the shipped city map headless and probes the result, mostly with rays cast into its
 * physics world. BuiltCity loads and builds the map; the tests take positions from the layout, or
 * from a CityPlan derived from the same map, and pass them to Below, ExpectRoad and ExpectClear.
 * Many expected heights and widths are read from the map, so they follow when it is edited. The
 * last tests place a CarRig car in the city and drive it over a kerb and across the canal jump.
 */
#include "content/city/CityBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "content/city/CityPlan.h"
#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarRig.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

// Loads the map from the assets. If that fails, the failure is recorded and an empty map is
// returned, so the calling test still runs on.
CityMap ShippedMap() {
    std::string error;
    std::optional<CityMap> map = CityMap::LoadFile(AssetLocator::Find("maps/city.json"), error);
    EXPECT_TRUE(map) << error;
    return map ? *map : CityMap{};
}

/// The shipped city built into a headless scene with its physics world.
struct BuiltCity {
    Engine engine;
    CityMap map = ShippedMap();
    CityLayout layout;
    BuiltCity() {
        PhysicsWorld::Of(engine);
        layout = CityBuilder::Build(engine, map);
    }
};

std::string Where(const Vector3& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Describes a hit for failure messages by its object and that object's parent, since many pieces
// of the city can share a name.
std::string Name(const RaycastHit& hit) {
    const Collider* c = hit.collider.get();
    if (!c) return "nothing";
    const Transform* parent = c->transform().parent();
    return "'" + c->gameObject().name + "'" + (parent ? " under '" + parent->gameObject().name + "'" : "");
}

/// What is under `p`: the hit of a ray cast down from 5 m above it.
struct Ground {
    bool hit = false;
    float y = 0.f;
    int row = -1;  // surface row of the hit collider, -1 if it has none
    float friction = 0.f;
    std::string name;
};

Ground Below(Engine& engine, const Vector3& p) {
    Ground g;
    RaycastHit hit;
    // For a point at height 0 the ray covers 5 m down to -45 m. Whatever is lowest above the point
    // but under 5 m, such as a lamp post or a tree, is met before the ground.
    g.hit = Physics::Raycast(engine, Vector3(p.x, p.y + 5.f, p.z), Vector3(0.f, -1.f, 0.f), hit, 50.f);
    // On a miss the row stays -1 and the name empty, so callers check hit first.
    if (!g.hit) return g;
    g.y = hit.point.y;
    g.name = Name(hit);
    if (auto s = hit.collider->gameObject().GetComponent<GroundSurfaceInstance>()) {
        g.row = s->surfaceType;
        g.friction = s->friction;
    }
    return g;
}

// Expects road, surface row 0, within a centimetre of height 0, whatever the height of the point
// itself: spawn points hover above the road.
void ExpectRoad(Engine& engine, const Vector3& p, const std::string& what) {
    const Ground g = Below(engine, p);
    // A fatal failure leaves only this helper; the calling test goes on to its next point.
    ASSERT_TRUE(g.hit) << what << " at " << Where(p) << ": nothing below";
    EXPECT_NEAR(g.y, 0.f, 0.01f) << what << " at " << Where(p) << " stands on " << g.name;
    EXPECT_EQ(g.row, 0) << what << " at " << Where(p) << " stands on " << g.name;
}

TEST(CityBuilder, RaceContentStandsOnTheRoad) {
    BuiltCity city;
    const CityLayout& l = city.layout;
    // Later tests index markers 7 and 59 directly, which needs at least these 60.
    ASSERT_GE(l.raceMarkers.size(), 60u);
    for (std::size_t i = 0; i < l.raceMarkers.size(); ++i)
        ExpectRoad(city.engine, l.raceMarkers[i].position, "race marker " + std::to_string(i));
    ASSERT_EQ(l.aiLanes.size(), 4u);
    for (std::size_t k = 0; k < l.aiLanes.size(); ++k)
        for (std::size_t i = 0; i < l.aiLanes[k].size(); ++i)
            ExpectRoad(city.engine, l.aiLanes[k][i].position,
                       "lane " + std::to_string(k) + " waypoint " + std::to_string(i));
    for (std::size_t i = 0; i < l.resetPoints.size(); ++i)
        ExpectRoad(city.engine, l.resetPoints[i].position, "reset point " + std::to_string(i));
    ExpectRoad(city.engine, l.playerSpawn.position, "player spawn");
    ASSERT_EQ(l.aiSpawns.size(), 7u);
    for (std::size_t i = 0; i < l.aiSpawns.size(); ++i)
        ExpectRoad(city.engine, l.aiSpawns[i].position, "AI spawn " + std::to_string(i));
    ExpectRoad(city.engine, l.freeRideSpawn.position, "free-ride spawn");
}

/// A line cast at a car's height between consecutive points of a route.
void ExpectClear(Engine& engine, const Vector3& a, const Vector3& b, const std::string& what) {
    const Vector3 lift(0.f, 0.7f, 0.f);
    // The points' own heights are dropped, so the line runs level, 0.7 m above the road, even when
    // one of them is a raised spawn.
    const Vector3 from(a.x, 0.f, a.z), to(b.x, 0.f, b.z);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast(engine, from + lift, to + lift, hit))
        << what << " " << Where(from) << " -> " << Where(to) << " runs into " << Name(hit) << " at " << Where(hit.point);
}

TEST(CityBuilder, RaceLineAndAiLanesRunClearOfEveryCollider) {
    BuiltCity city;
    const CityLayout& l = city.layout;
    for (std::size_t i = 1; i < l.raceMarkers.size(); ++i)
        ExpectClear(city.engine, l.raceMarkers[i - 1].position, l.raceMarkers[i].position,
                    "race line " + std::to_string(i - 1) + "-" + std::to_string(i));
    // The lap closes from marker 59 to marker 7; the markers before 7 are passed only on the way
    // in from the start.
    ExpectClear(city.engine, l.raceMarkers[59].position, l.raceMarkers[7].position, "race line 59-7 (next lap)");
    for (std::size_t k = 0; k < l.aiLanes.size(); ++k) {
        const auto& lane = l.aiLanes[k];
        // Lanes are closed loops: in a lane of 10 waypoints the modulo joins waypoint 9 back to 0.
        for (std::size_t i = 0; i < lane.size(); ++i)
            ExpectClear(city.engine, lane[i].position, lane[(i + 1) % lane.size()].position,
                        "lane " + std::to_string(k) + " " + std::to_string(i));
    }
}

TEST(CityBuilder, ParkGrassAndMudCarryTheirSurfaceRows) {
    BuiltCity city;
    const CityMap::Area& mud = city.map.park.mud;
    // Plan coordinates are two-dimensional: their y is the world's z, as the next line shows.
    const Vector2 m = (mud.min + mud.max) * 0.5f;
    const Ground onMud = Below(city.engine, Vector3(m.x, 0.f, m.y));
    ASSERT_TRUE(onMud.hit);
    EXPECT_EQ(onMud.row, 1) << onMud.name;
    EXPECT_FLOAT_EQ(onMud.friction, 0.5f);
    EXPECT_NEAR(onMud.y, city.map.kerbHeight, 0.01f);

    // Grass: a point of the park clear of the mud (and of trees, which the ray would meet first).
    const CityPlan plan = CityPlan::From(city.map);
    int grassHits = 0;
    // Steps along the park 13 m at a time, 2 m inside its southern edge, and stops after five hits
    // on grass. Points where the ray meets something else first are passed over, so the count
    // below proves that grass was found at all.
    for (float x = plan.park.min.x + 10.f; x < plan.park.max.x && grassHits < 5; x += 13.f) {
        const Ground g = Below(city.engine, Vector3(x, 0.f, plan.park.min.y + 2.f));
        if (!g.hit || g.name.find("Park") == std::string::npos) continue;
        EXPECT_EQ(g.row, 2);
        EXPECT_NEAR(g.y, city.map.kerbHeight, 0.01f);
        ++grassHits;
    }
    EXPECT_GE(grassHits, 5);
    RaycastHit hit;
    // Ground does not keep the collider, so another ray is needed to read its physics material.
    ASSERT_TRUE(Physics::Raycast(city.engine, Vector3(plan.park.min.x + 2.f, 5.f, plan.park.min.y + 2.f),
                                 Vector3(0.f, -1.f, 0.f), hit, 10.f));
    EXPECT_FLOAT_EQ(hit.collider->material().dynamicFriction, 0.4f);  // grass grips at 2 x 0.4
}

TEST(CityBuilder, TheCityIsAboutOneAndAHalfKilometresAcrossAndWalledIn) {
    BuiltCity city;
    const Vector3 size = city.layout.boundsMax - city.layout.boundsMin;
    EXPECT_NEAR(size.x, 1500.f, 60.f);
    EXPECT_NEAR(size.z, 1500.f, 60.f);
    // Down every street that reaches the edge, the boundary wall stops a car.
    for (const CityMap::Street& s : city.map.northSouth) {
        RaycastHit hit;
        // The ray starts at z = 700, 1 m up, and reaches 60 m, so the wall has to stand between z
        // = 700 and 760.
        EXPECT_TRUE(Physics::Raycast(city.engine, Vector3(s.at, 1.f, 700.f), Vector3(0.f, 0.f, 1.f), hit, 60.f))
            << "street x = " << s.at;
    }
}

TEST(CityBuilder, KerbsAreLowAndBuildingsStandBehindTheSidewalk) {
    BuiltCity city;
    const CityPlan plan = CityPlan::From(city.map);
    int checked = 0;
    for (const CityPlan::Block& b : plan.blocks) {
        // Only blocks with buildings and a street along their southern side qualify, because the
        // rays below come from that street heading north.
        if (b.fill != CityMap::Fill::Buildings || b.edges[CityPlan::kSouth] != CityPlan::Edge::Street) continue;
        const float x = 0.5f * (b.area.min.x + b.area.max.x);
        // The block's southern border is the kerb line; distances into the block are measured from
        // here.
        const float kerb = b.area.min.y;
        // Just behind the kerb the sidewalk's top, at the kerb's height.
        const Ground walk = Below(city.engine, Vector3(x, 0.f, kerb + 0.5f));
        ASSERT_TRUE(walk.hit);
        if (walk.name.find("Block") == std::string::npos) continue;  // a lamp post
        EXPECT_NEAR(walk.y, city.map.kerbHeight, 0.005f);
        EXPECT_EQ(walk.row, 0);
        // From the road, looking into the block at 2 m: the first thing met is a building
        // beyond the sidewalk (or a lamp post on it).
        RaycastHit hit;
        if (Physics::Raycast(city.engine, Vector3(x, 2.f, kerb - 3.f), Vector3(0.f, 0.f, 1.f), hit, 60.f) &&
            hit.collider->gameObject().name == "Buildings") {
            // The wall's distance from the kerb must cover the sidewalk: for a sidewalk 4 m wide,
            // a hit at 3.99 m or more passes. Rays that meet another object first are not judged.
            EXPECT_GE(hit.point.z - kerb, city.map.sidewalkWidth - 0.01f);
        }
        ++checked;
    }
    // The loop skips blocks freely, so this makes sure that enough of them were really measured.
    EXPECT_GT(checked, 20);
}

TEST(CityBuilder, BridgesCarryTheRoadAndTheJumpStreetHasAGapWithARampOnEachBank) {
    BuiltCity city;
    const CityMap::Canal& canal = city.map.canal;
    ASSERT_TRUE(canal.present);
    const CityPlan plan = CityPlan::From(city.map);
    int bridges = 0, jumps = 0;
    for (const CityPlan::Crossing& x : plan.crossings) {
        // Probes the middle of the deck across the street, halfway over the canal.
        const float cx = 0.5f * (x.deck.min.x + x.deck.max.x);
        const Ground mid = Below(city.engine, Vector3(cx, 0.f, canal.z));
        ASSERT_TRUE(mid.hit);
        if (!x.jump) {
            EXPECT_NEAR(mid.y, 0.f, 0.01f) << "bridge at x = " << cx;
            EXPECT_EQ(mid.row, 0);
            ++bridges;
            continue;
        }
        ++jumps;
        // The ray goes through to the bed although the water level lies above it, so the water
        // must not have a collider there.
        EXPECT_NEAR(mid.y, -canal.depth, 0.01f) << "jump gap at x = " << cx;
        for (float side : {-1.f, 1.f}) {
            // The lip stands at the bank, jumpHeight up.
            const float bank = side < 0.f ? plan.canal.min.y : plan.canal.max.y;
            // Probes 5 cm onto the bank, away from the gap: side -1 shifts towards lower z, side 1
            // towards higher z. The ramp may have dropped a little by there, which the 5 cm
            // tolerance below allows for.
            const Ground lip = Below(city.engine, Vector3(cx, canal.jumpHeight, bank + side * 0.05f));
            ASSERT_TRUE(lip.hit);
            EXPECT_NEAR(lip.y, canal.jumpHeight, 0.05f);
            EXPECT_EQ(lip.row, 0);
        }
    }
    EXPECT_GE(bridges, 2);
    // Each jump listed in the map must turn up as one crossing of the plan.
    EXPECT_EQ(jumps, static_cast<int>(canal.jumps.size()));
}

TEST(CityBuilder, DrawsInFewMeshesAndStaysWithinTheTriangleBudget) {
    BuiltCity city;
    const CityLayout::Stats& s = city.layout.stats;
    int renderers = 0;
    for (const auto& go : city.engine.objects())
        if (go->GetComponent<MeshRenderer>()) ++renderers;
    // Ties the builder's own count to what is in the scene, since the draw budget below relies on
    // it.
    EXPECT_EQ(renderers, s.meshes);
    // Each mesh is one draw, plus one in the shadow pass for those that cast.
    EXPECT_LE(s.meshes + s.shadowCasters, 300);
    EXPECT_LE(s.triangles, 150000);
    // The lower bounds keep a nearly empty city from passing the budget.
    EXPECT_GT(s.triangles, 10000);
    EXPECT_GT(s.colliders, 500);
}

TEST(CityBuilder, LayoutMarkersFaceAlongTheRouteAndTheGridLinesUpBehindThePlayer) {
    BuiltCity city;
    const CityLayout& l = city.layout;
    // Cosine of the angle between a pose's forward direction and the level direction to a point: 1
    // is straight at it, and 0.999 allows about 2.6 degrees. Heights are ignored. If both points
    // coincide in plan, normalizing yields NaN and the comparisons fail.
    const auto faces = [](const CityLayout::Pose& from, const Vector3& to) {
        const Vector3 d = glm::normalize(Vector3(to.x - from.position.x, 0.f, to.z - from.position.z));
        return glm::dot(math::Forward(from.rotation), d);
    };
    for (std::size_t i = 0; i + 1 < 60; ++i)
        EXPECT_GT(faces(l.raceMarkers[i], l.raceMarkers[i + 1].position), 0.999f) << i;
    EXPECT_GT(faces(l.raceMarkers[59], l.raceMarkers[7].position), 0.999f) << "the lap end looks at the lap start";
    EXPECT_LT(glm::length(l.raceMarkers[59].position - l.raceMarkers[7].position), 150.f);
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < l.resetPoints.size(); ++i) {
        const float gap = glm::length(l.resetPoints[i + 1].position - l.resetPoints[i].position);
        EXPECT_GE(gap, 20.f) << i;
        EXPECT_LE(gap, 80.f) << i;
        EXPECT_GT(faces(l.resetPoints[i], l.resetPoints[i + 1].position), 0.999f) << i;
    }
    const Vector3 ahead = math::Forward(l.playerSpawn.rotation);
    for (const CityLayout::Pose& ai : l.aiSpawns) {
        // The dot product is the distance along the player's heading: a car 8 m behind gives -8,
        // and anything nearer than 1 m behind fails.
        EXPECT_LT(glm::dot(ai.position - l.playerSpawn.position, ahead), -1.f) << "behind the player";
        EXPECT_GT(glm::dot(math::Forward(ai.rotation), ahead), 0.999f) << "facing the same way";
        EXPECT_NEAR(ai.position.y, city.map.race.spawnHeight, 1e-4f);
    }
    // Two columns, either side of the AI grid's centre line (the player starts out of the
    // AI lanes, at the kerb side of the front row).
    const Vector3 right = math::Right(l.playerSpawn.rotation);
    float centre = 0.f;
    for (const CityLayout::Pose& ai : l.aiSpawns) centre += glm::dot(ai.position, right);
    centre /= static_cast<float>(l.aiSpawns.size());
    int left = 0, rightSide = 0;
    // Positions are compared by their offset to the right. With four cars at 0 and three at 6 m
    // the mean is about 2.57, so the three lie 3.43 beyond it and count as right, the four as
    // left. In a single column nobody would exceed the mean by 1 m, and the right side would stay
    // empty.
    for (const CityLayout::Pose& ai : l.aiSpawns) (glm::dot(ai.position, right) - centre > 1.f ? rightSide : left)++;
    EXPECT_GE(left, 3);
    EXPECT_GE(rightSide, 3);
    // Each lane starts near the grid.
    for (const auto& lane : l.aiLanes) EXPECT_LT(glm::length(lane.front().position - l.playerSpawn.position), 80.f);
}

TEST(CityBuilder, TheSameMapBuildsTheSameCity) {
    BuiltCity a, b;
    EXPECT_EQ(a.layout.stats.triangles, b.layout.stats.triangles);
    EXPECT_EQ(a.layout.stats.colliders, b.layout.stats.colliders);
    // Collects meshes in the order of the engine's objects, so the comparison below also demands
    // that both builds create them in the same order.
    const auto meshes = [](Engine& e) {
        std::vector<const Mesh*> out;
        for (const auto& go : e.objects())
            if (auto f = go->GetComponent<MeshFilter>()) out.push_back(f->mesh.get());
        return out;
    };
    const auto ma = meshes(a.engine), mb = meshes(b.engine);
    ASSERT_EQ(ma.size(), mb.size());
    for (std::size_t i = 0; i < ma.size(); ++i) {
        // Fatal, so a differing vertex count is reported before the vertices are compared. The
        // comparison itself is exact, without a tolerance.
        ASSERT_EQ(ma[i]->positions.size(), mb[i]->positions.size()) << ma[i]->name;
        EXPECT_TRUE(ma[i]->positions == mb[i]->positions) << ma[i]->name;
    }
}

TEST(CityBuilder, ABadMapFileBuildsNothingAndSaysWhy) {
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(CityBuilder::BuildFile(engine, "/nonexistent/city.json"));
    EXPECT_TRUE(log.contains("/nonexistent/city.json: cannot be read"));
    // A failed load must not leave a half-built city root behind.
    EXPECT_EQ(engine.Find("City"), nullptr);
}

TEST(CityBuilder, AHandMadeMapThatSkippedTheChecksStillBuilds) {
    CityMap m;
    m.extent = {Vector2(-100.f), Vector2(100.f)};
    m.northSouth = {{0.f, 24.f}};
    m.eastWest = {{0.f, 12.f}};
    // A map made in code never passes through LoadFile. Zero chunk size, zero lamp spacing and an
    // empty palette are values on which a division, a stepping loop or an index could fail, so the
    // builder has to cope with them itself.
    m.chunkSize = 0.f;
    m.lamps.spacing = 0.f;
    m.blocks.palette.clear();
    Engine engine;
    const CityLayout l = CityBuilder::Build(engine, m);
    EXPECT_GT(l.stats.triangles, 0);
    EXPECT_GT(l.stats.colliders, 4);
    // No race was described, so the layout must come back without markers rather than with
    // invented ones.
    EXPECT_TRUE(l.raceMarkers.empty());
}

TEST(CityBuilder, ACarRollsOverTheKerbOntoTheParkGrass) {
    CarRig rig;
    const CityMap map = ShippedMap();
    CityBuilder::Build(rig.engine, map);
    const CityPlan plan = CityPlan::From(map);
    // Up the street that runs into the park from the south, straight at its kerb.
    const float x = -600.f, start = plan.park.min.y - 60.f;
    // Makes sure first that nothing but the kerb can stop the car. At 0.7 m the line passes over
    // the kerb and reaches 30 m into the park, well beyond the 12 m the car has to cover.
    ASSERT_FALSE(Physics::Linecast(rig.engine, Vector3(x, 0.7f, start), Vector3(x, 0.7f, plan.park.min.y + 30.f)))
        << "nothing stands in the way";
    rig.car->transform().SetPosition(Vector3(x, 0.75f, start));
    // Lets the car drop from 0.75 m and come to rest before the throttle is applied.
    rig.Run(5.5);
    rig.Drive(0.6f, 0.f);
    while (rig.car->transform().position().z < plan.park.min.y + 12.f && rig.engine.time().time < 30.0) rig.Run(0.02);
    // The loop above also ends at 30 s, so a car stuck at the kerb fails here instead of running
    // forever.
    EXPECT_GT(rig.car->transform().position().z, plan.park.min.y + 12.f) << "the car got over the kerb";
    EXPECT_GT(rig.vp->velMag, 5.f) << "and keeps going";
    // An upward component of 0.95 allows a tilt of about 18 degrees.
    EXPECT_GT(math::Up(rig.car->transform().rotation()).y, 0.95f) << "upright";
    int onGrass = 0;
    for (const auto& w : rig.wheels)
        if (w->grounded && w->contactPoint.col && w->contactPoint.col->gameObject().name == "Park") ++onGrass;
    EXPECT_EQ(onGrass, 4);
}

/// Where a car sent south down the jump street ends up: launched 40 m before the ramp at
/// `speed` m/s, with full throttle or none.
struct JumpRun {
    Vector3 end{0.f};
    // Keeps its huge start value if no sample falls between the banks, so read it together with
    // the end position.
    float lowestOverWater = 1e9f;  // the car's lowest height between the banks, metres
    bool upright = true;
};

JumpRun Jump(float speed, float throttle) {
    CarRig rig;
    const CityMap map = ShippedMap();
    CityBuilder::Build(rig.engine, map);
    const CityPlan plan = CityPlan::From(map);
    // The ramp starts jumpLength before the bank on the higher-z side. The car is set 40 m further
    // back and turned by 180 degrees, so that it drives towards lower z.
    const float x = map.canal.jumps.front(), ramp = plan.canal.max.y + map.canal.jumpLength;
    rig.car->transform().SetPositionAndRotation(Vector3(x, 0.75f, ramp + 40.f), math::Euler(0.f, 180.f, 0.f));
    rig.Run(5.5);
    rig.Drive(throttle, 0.f);
    // Set only after the car has settled; a velocity given at placement would be used up during
    // the wait.
    rig.body->SetVelocity(Vector3(0.f, 0.f, -speed));
    JumpRun run;
    // 250 steps of 0.02 s are 5 s. At 28 m/s the 40 m to the ramp take about 1.4 s; at a steady 4
    // m/s they would take 10 s, so the slow car depends on its throttle to reach the canal in
    // time.
    for (int i = 0; i < 250; ++i) {
        rig.Run(0.02);
        const Vector3 p = rig.car->transform().position();
        if (p.z < plan.canal.max.y && p.z > plan.canal.min.y) run.lowestOverWater = std::min(run.lowestOverWater, p.y);
        // Once false it stays false, so a car that rolls over and lands on its wheels still counts
        // as overturned. The limit of 0.3 is a tilt of about 73 degrees.
        run.upright = run.upright && math::Up(rig.car->transform().rotation()).y > 0.3f;
    }
    run.end = rig.car->transform().position();
    return run;
}

TEST(CityBuilder, AFastCarClearsTheCanalJumpAndASlowOneDropsOntoTheBed) {
    const CityMap map = ShippedMap();
    const CityPlan plan = CityPlan::From(map);
    const JumpRun fast = Jump(28.f, 1.f);
    EXPECT_LT(fast.end.z, plan.canal.min.y - 30.f) << "well past the far bank";
    EXPECT_NEAR(fast.end.y, 0.7f, 0.3f) << "back on the road";
    EXPECT_GT(fast.lowestOverWater, 1.f) << "flew over the water";
    EXPECT_TRUE(fast.upright);
    const JumpRun slow = Jump(4.f, 1.f);
    // Travel is towards lower z, so a larger z than the far bank means that the car fell short.
    // Together with the two heights below, this places it between the bed and the water level.
    EXPECT_GT(slow.end.z, plan.canal.min.y) << "did not make it across: " << Where(slow.end);
    EXPECT_LT(slow.end.y, map.canal.waterLevel) << "down in the canal: " << Where(slow.end);
    EXPECT_GT(slow.end.y, -map.canal.depth) << "resting on its bed";
}

} // namespace
} // namespace tv
