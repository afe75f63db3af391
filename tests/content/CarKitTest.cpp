// A kit's "set" entries override the root's component of a type, or with "all" every
// component of that type in the car; the race kits make every suspension and wheel of a
// racing car sturdier in their role's measure.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

// The smallest car that tells the two modes apart: VehicleDamage sits on the root, the suspensions
// one level down and the only Wheel two levels down, so an entry that looks at the root alone
// cannot reach a Suspension or the Wheel.
nlohmann::json Car() {
    return nlohmann::json::parse(R"({"components": [{"type": "VehicleDamage", "strength": 0}],
        "children": [{"name": "FL", "components": [{"type": "Suspension", "jamForce": 0.1}],
                      "children": [{"name": "Wheel", "components": [{"type": "Wheel"}]}]},
                     {"name": "FR", "components": [{"type": "Suspension", "jamForce": 0.1}]}]})");
}

TEST(CarKits, SetEntriesReachTheRootsComponentOrWithAllEveryOneOfTheType) {
    nlohmann::json car = Car();
    std::string error;
    // This kit has to be refused: "all": false means the root only, as if the switch were left
    // out, and the root has no Wheel. The faulty entry is the third, hence /set/2 in the message.
    ASSERT_TRUE(CarCatalog::AddKit(car, nlohmann::json::parse(R"({"set": [
        {"type": "VehicleDamage", "strength": 0.5},
        {"type": "Suspension", "all": true, "jamForce": 0.4},
        {"type": "Wheel", "all": false, "detachForce": 3}]})"), "kit.json", error) == false);
    EXPECT_NE(error.find("kit.json: /set/2: the car's root has no Wheel"), std::string::npos) << error;

    // Starts from a fresh car, so nothing the refused kit may have written can make the checks
    // below pass.
    car = Car();
    ASSERT_TRUE(CarCatalog::AddKit(car, nlohmann::json::parse(R"({"set": [
        {"type": "VehicleDamage", "strength": 0.5},
        {"type": "Suspension", "all": true, "jamForce": 0.4},
        {"type": "Wheel", "all": true, "detachForce": 3}]})"), "kit.json", error)) << error;
    EXPECT_EQ(car["components"][0]["strength"], 0.5);
    EXPECT_EQ(car["children"][0]["components"][0]["jamForce"], 0.4);
    EXPECT_EQ(car["children"][1]["components"][0]["jamForce"], 0.4);
    EXPECT_EQ(car["children"][0]["children"][0]["components"][0]["detachForce"], 3);
    EXPECT_FALSE(car["children"][0]["components"][0].contains("all")) << "the switch is the kit's, not a field";

    struct Bad {
        const char* kit;
        const char* error;
    };
    // The first kit gives the switch a string instead of a boolean. The second asks for all of a
    // type that occurs nowhere in the tree, which is an error too and not an empty success; its
    // message speaks of the car, not of the car's root.
    for (const Bad& b : {Bad{R"({"set": [{"type": "Suspension", "all": "yes", "jamForce": 1}]})", "/set/0/all: expected true or false"},
                         Bad{R"({"set": [{"type": "HoverWheel", "all": true, "detachForce": 1}]})", "/set/0: the car has no HoverWheel"}}) {
        SCOPED_TRACE(b.kit);
        car = Car();
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(CarCatalog::AddKit(car, nlohmann::json::parse(b.kit), "kit.json", error));
        EXPECT_NE(error.find(std::string("kit.json: ") + b.error), std::string::npos) << error;
    }
}

TEST(CarKits, TheRaceKitsSetEverySuspensionsJamAndEveryWheelsDetachForceByRole) {
    struct Role {
        const char* kit;
        CarCatalog::Variant variant;
        // Expected values in the order the table fills them: race-ai gives jam 1, detach 2 and
        // strength 0.8, race-player 0.3, 1 and 0.5.
        float jam, detach, strength;
    };
    for (const char* name : {"TrophyTruck", "Teshka"})
        for (const Role& r : {Role{"race-ai", CarCatalog::Variant::AI, 1.f, 2.f, 0.8f},
                              Role{"race-player", CarCatalog::Variant::Player, 0.3f, 1.f, 0.5f}}) {
            SCOPED_TRACE(std::string(name) + " " + r.kit);
            // Every car and role pair gets its own engine, so the searches by type below find the
            // parts of one car only.
            Engine e;
            SceneCatalog::RegisterTypes(e);
            CarCatalog cars(e);
            const ObjectTemplate* t = cars.Get(name, r.variant, r.kit);
            ASSERT_TRUE(t);
            e.Instantiate(*t, Vector3(0.f), kQuatIdentity);
            const auto suspensions = e.FindObjectsOfType<Suspension>();
            const auto wheels = e.FindObjectsOfType<Wheel>();
            // The counts are asserted first because the loops below would pass without checking
            // anything if a list were empty.
            ASSERT_EQ(suspensions.size(), 4u);
            ASSERT_EQ(wheels.size(), 4u);
            for (const auto& s : suspensions) EXPECT_FLOAT_EQ(s->jamForce, r.jam);
            for (const auto& w : wheels) EXPECT_FLOAT_EQ(w->detachForce, r.detach);
            EXPECT_FLOAT_EQ(e.FindObjectOfType<VehicleDamage>()->strength, r.strength);
        }
}

} // namespace
} // namespace tv
