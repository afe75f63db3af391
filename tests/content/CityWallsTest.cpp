#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/FreeRideScene.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr float kKerb = 0.15f;  // the sidewalk's height

/// A spot on the avenue at x = 0, between its crossings, from which a ray 1.5 m up towards
/// +X meets a building first, 15-30 m off. Returns the building's face x, or -1.
float BuildingEastOf(Engine& engine, float z) {
    RaycastHit hit;
    if (!Physics::Raycast(engine, Vector3(0.f, 1.5f, z), Vector3(1.f, 0.f, 0.f), hit, 40.f)) return -1.f;
    if (hit.collider->gameObject().name != "Buildings" || hit.distance < 15.f || hit.distance > 30.f) return -1.f;
    return hit.point.x;
}

// A car pushed nose-first against a building stays on the ground and can back away: the
// wheels do not take the wall for ground. Driven in from the avenue, or tipped nose-up
// against the face the way another car's push leaves it (before, the front wheels met the
// wall and drove the car up it, 0.9 m to 29 m in 7 s).
TEST(CityWalls, ACarAgainstABuildingAtFullThrottleStaysBelowTwoMetresAndBacksAway) {
    struct Case {
        const char* what;
        float x;      // start, metres east of the avenue's middle
        float pitch;  // nose up, degrees
    };
    for (const Case& c : {Case{"driven in", 0.f, 0.f}, Case{"tipped against it", 14.4f, 45.f}}) {
        SCOPED_TRACE(c.what);
        FreeRideScene r;
        ASSERT_TRUE(r.car && r.vp);
        float z = 0.f, face = -1.f;
        for (float at = -100.f; at > -700.f && face < 0.f; at -= 5.f) {
            if (std::fabs(std::remainder(at, 120.f)) < 20.f) continue;  // clear of the crossings
            face = BuildingEastOf(r.engine, at);
            z = at;
        }
        ASSERT_GT(face, 0.f) << "a building faces the avenue";
        r.RunUntil(6.0);  // past "GO"
        const float up = std::sin(glm::radians(c.pitch)) * 2.1f;  // half the truck's length
        r.PutCar(Vector3(c.x - (face - 16.f), 0.65f + kKerb + up, z), 90.f, -c.pitch);
        const double pushFrom = r.engine.time().time;
        float highest = 0.f, nearest = 0.f;
        r.RunUntil(pushFrom + 10.0, [&](Input& in) {
            in.FeedKey(KeyCode::UpArrow, true);
            const Vector3 p = r.car->transform().position();
            if (r.engine.time().time > pushFrom + 2.0) highest = std::max(highest, p.y);  // settled
            nearest = std::max(nearest, p.x);
        });
        EXPECT_GT(nearest, face - 2.5f) << "the car is at the wall";
        EXPECT_LT(highest, 2.f);
        r.RunUntil(pushFrom + 14.0, [](Input& in) {
            in.FeedKey(KeyCode::UpArrow, false);
            in.FeedKey(KeyCode::DownArrow, true);
        });
        EXPECT_LT(r.car->transform().position().x, nearest - 3.f) << "backed away from the wall";
        EXPECT_GT(r.car->transform().up().y, 0.9f) << "on its wheels";
    }
}

// Full throttle from "GO" without steering runs the player's car up the avenue into the
// city's north wall at about 200 km/h: it stays inside, back on its wheels (before, it
// vaulted the 3 m wall and fell out of the world, or was left lying on top of it).
TEST(CityWalls, ACarDrivenFlatOutIntoTheBoundaryWallStaysInTheCity) {
    Engine engine;
    ContentOptions o;
    std::string error;
    o.drive = std::make_shared<const DriveScript>(
        *DriveScript::Parse(nlohmann::json::parse(R"([{"t": 0}, {"t": 5, "accel": 1}])"), "test", error));
    SceneCatalog::RegisterAll(engine, o);
    engine.LoadScene(CityScene::kRaceIndex);
    engine.RunFrame(1.0 / 60.0);
    GameObject* car = engine.FindWithTag("Igrok");
    ASSERT_TRUE(car);
    float farthest = 0.f, lowest = 1e9f;
    while (engine.time().time < 45.0) {
        engine.RunFrame(1.0 / 60.0);
        const Vector3 p = car->transform().position();
        farthest = std::max(farthest, p.z);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_GT(farthest, 740.f) << "reached the wall";
    EXPECT_LT(farthest, 750.f);
    EXPECT_GT(lowest, 0.f);
    EXPECT_GE(car->GetComponent<VehicleParent>()->groundedWheels, 2) << "back on the ground";
}

// What is not driven on sits on the walls layer, out of the wheels' casts; streets,
// sidewalks, ramps and bridges stay ground.
TEST(CityWalls, BuildingsWallsAndPropsAreOnTheWallsLayerAndTheGroundIsNot) {
    FreeRideScene r;
    int walls = 0, ground = 0;
    for (const auto& c : r.engine.FindObjectsOfType<Collider>()) {
        if (c->attachedRigidbody()) continue;  // cars
        const GameObject& go = c->gameObject();
        const Transform* parent = go.transform().parent();
        const std::string group = parent ? parent->gameObject().name : "";
        const bool wall = go.name == "Buildings" || go.name == "Props" || go.name == "Boundary Wall" ||
                          go.name == "Railings" || go.name == "Trees" || group == "Barriers";
        if (go.layer() != Layers::kWalls && go.layer() != Layers::kScenery) continue;  // not the city's
        EXPECT_EQ(go.layer(), wall ? Layers::kWalls : Layers::kScenery) << go.name << " under " << group;
        (wall ? walls : ground) += 1;
    }
    EXPECT_GT(walls, 100);
    EXPECT_GT(ground, 100);
}

} // namespace
} // namespace tv
