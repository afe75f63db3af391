/*
 * Checks which cars the vehicle menu puts into a scene and how it sets them up. Spawner parses one
 * small car template and hands it to the menu as player car, AI car and hunter alike, so cars are
 * told apart by name, by group and by target. Spawning happens in the first frame, so preferences
 * have to be written before it. Later hunter requests are calls on the menu, spaced out by running
 * frames.
 */
#include "race/VehicleMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/FollowAI.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A spawner over plain "cars": an object with an AI driver whose group is 9 unless the
/// spawner changes it. `aiPoints` AI spawn points stand in a row.
struct Spawner {
    Engine engine;
    VehicleMenu* menu = nullptr;
    std::shared_ptr<const ObjectTemplate> car;

    Spawner(int aiPoints, bool isGame = true) {
        // The template names FollowAI by its type, so the types must be registered before it is
        // parsed.
        SceneCatalog::RegisterTypes(engine);
        std::string error;
        auto t = ObjectTemplate::FromJson(
            nlohmann::json::parse(R"({"name": "Car", "components": [{"type": "FollowAI", "myWaypoint": 9}]})"),
            "car.json", engine.types(), error);
        EXPECT_TRUE(t) << error;
        car = std::make_shared<const ObjectTemplate>(std::move(*t));
        GameObject& spawn = engine.CreateGameObject("Spawn");
        menu = &engine.CreateGameObject("VehicleMenu").AddComponent<VehicleMenu>([&](VehicleMenu& m) {
            m.isGame = isGame;
            m.isRacing = true;
            m.spawnPoints = {&spawn};
            m.vehicles = {car, car};
            m.vehiclesAI = {car, car};
            m.chaseVehicle = car;
            for (int i = 0; i < aiPoints; ++i) {
                GameObject& p = engine.CreateGameObject("AI Spawn " + std::to_string(i));
                // Slot 0 stands at z = -5, slot 1 at -10 and so on.
                p.transform().SetPosition(Vector3(0.f, 0.f, -5.f * static_cast<float>(i + 1)));
                m.vehiclesAISpawnPoints.emplace_back(&p);
            }
        });
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        // The match is exact: "Car" finds the player's car and the hunters but not AI cars such as
        // "Car0".
        for (const auto& ai : engine.FindObjectsOfType<FollowAI>())
            if (ai->gameObject().name == name) ++n;
        return n;
    }
};

TEST(VehicleMenu, GivesEachGridSlotItsGroupAndLeavesSlotsFromEightOnAsTheTemplateSays) {
    Spawner s(10);
    s.engine.RunFrame(kFrame);
    // Slots 0 to 2 get group 2, slots 3 and 4 group 3, slot 5 group 4, slots 6 and 7 group 1. The
    // last two keep the template's 9.
    const int expected[] = {2, 2, 2, 3, 3, 4, 1, 1, 9, 9};
    for (int i = 0; i < 10; ++i) {
        GameObject* car = s.engine.Find("Car" + std::to_string(i));
        ASSERT_TRUE(car) << "slot " << i;
        EXPECT_EQ(car->GetComponent<FollowAI>()->myWaypoint, expected[i]) << "slot " << i;
    }
    EXPECT_EQ(s.CountNamed("Car"), 1) << "the player's car keeps the template's name";
    EXPECT_TRUE(s.menu->newVehicle);
}

TEST(VehicleMenu, AHunterRequestWithinASecondOfTheLastSpawnsNothing) {
    Spawner s(0);
    s.engine.RunFrame(kFrame);
    s.menu->SpawnChaseVehicle();
    for (int i = 0; i < 30; ++i) s.engine.RunFrame(kFrame);  // 0.5 s
    s.menu->SpawnChaseVehicle();
    EXPECT_EQ(s.CountNamed("Car"), 2) << "the player's car and one hunter";
    // 70 frames, or 1.17 s, have now passed since the first request but only 0.67 s since the
    // refused one, so a refusal does not restart the cool-down.
    for (int i = 0; i < 40; ++i) s.engine.RunFrame(kFrame);  // past the 1 s cool-down
    s.menu->SpawnChaseVehicle();
    EXPECT_EQ(s.CountNamed("Car"), 3);
    // Hunters chase the player's car.
    int chasing = 0;
    for (const auto& ai : s.engine.FindObjectsOfType<FollowAI>())
        if (ai->target.get() == s.menu->newVehicle.get()) ++chasing;
    // Three cars carry an AI driver, but the player's own does not target itself.
    EXPECT_EQ(chasing, 2);
}

TEST(VehicleMenu, OutsideADrivingSceneOrWithABadCarChoiceNoPlayerCarIsMade) {
    Spawner off(3, false);
    off.engine.RunFrame(kFrame);
    // Neither the player's car nor cars for the three AI points appear.
    EXPECT_TRUE(off.engine.FindObjectsOfType<FollowAI>().empty());

    Spawner bad(0);
    // The menu has two vehicles, so 7 is out of range. It is set before the first frame, in which
    // the choice is read.
    bad.engine.prefs().SetInt(prefkeys::kPlayerCar, 7);
    bad.engine.RunFrame(kFrame);
    EXPECT_FALSE(bad.menu->newVehicle);
}

} // namespace
} // namespace tv
