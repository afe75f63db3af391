#include "race/VehicleMenu.h"

#include <string>

#include "controls/CameraControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/FollowAI.h"
#include "race/VehicleHud.h"
#include "shell/PrefKeys.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/VehicleDebug.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleMenu)

void VehicleMenu::Reflect(TypeBuilder<VehicleMenu>& b) {
    b.Field("cam", &VehicleMenu::cam)
        .Field("spawnPoints", &VehicleMenu::spawnPoints)
        .Field("spawnRot", &VehicleMenu::spawnRot)
        .Field("vehiclesAISpawnPoints", &VehicleMenu::vehiclesAISpawnPoints)
        .Field("isRacing", &VehicleMenu::isRacing)
        .Field("chaseCarSpawnTime", &VehicleMenu::chaseCarSpawnTime)
        .Field("newVehicle", &VehicleMenu::newVehicle)
        .Field("hud", &VehicleMenu::hud)
        .Field("isGame", &VehicleMenu::isGame)
        .Method("SpawnVehicle", &VehicleMenu::SpawnVehicle)
        .Method("SpawnAIVehicle", &VehicleMenu::SpawnAIVehicle)
        .Method("SpawnChaseVehicle", &VehicleMenu::SpawnChaseVehicle)
        .Method("SpawnChaseVehicleDamage", &VehicleMenu::SpawnChaseVehicleDamage)
        .Method("setCar", &VehicleMenu::setCar);
}

int VehicleMenu::WaypointGroupFor(int point) {
    if (point < 0) return -1;
    if (point <= 2) return 2;
    if (point <= 4) return 3;
    if (point == 5) return 4;
    if (point <= 7) return 1;
    return -1;
}

void VehicleMenu::Start() {
    if (!isGame) return;
    const int car = engine().prefs().GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault);
    if (engine().prefs().GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) == 1) {
        Log::debug("isMultiplayer");
        // Rooms are not reachable from this build; a player left with a stale online flag
        // still gets a car to drive instead of an empty street.
        Log::error("VehicleMenu: online play is not available; spawning the offline car");
    }
    Log::debug("Spawn: " + std::to_string(car));
    SpawnVehicle(car);
    if (!isRacing) return;
    for (std::size_t i = 0; i < vehiclesAISpawnPoints.size(); ++i) {
        Log::debug("CAR" + std::to_string(i));
        SpawnAIVehicle(static_cast<int>(i));
    }
}

void VehicleMenu::Update() {
    chaseCarSpawnTime = std::max(chaseCarSpawnTime - static_cast<float>(time().deltaTime), 0.f);
}

void VehicleMenu::SpawnVehicle(int vehicle) {
    if (vehicle < 0 || vehicle >= static_cast<int>(vehicles.size()) || !vehicles[vehicle]) {
        Log::error("VehicleMenu: PlayerCar " + std::to_string(vehicle) + " names no car template; no car spawned");
        return;
    }
    if (spawnPoints.empty() || !spawnPoints[0]) {
        Log::error("VehicleMenu: no spawn point for the player's car");
        return;
    }
    const Transform& at = spawnPoints[0]->transform();
    GameObject& car = engine().Instantiate(*vehicles[vehicle], at.position(), at.rotation());
    VehicleDebug::SetSpawn(car, at.position(), at.forward());
    newVehicle = &car;
    if (CameraControl* c = cam.get()) {
        c->target = &car;
        c->Initialize();
    }
    if (VehicleHud* h = hud.get()) h->Initialize(&car);
}

void VehicleMenu::SpawnAIVehicle(int point) {
    if (point < 0 || point >= static_cast<int>(vehiclesAISpawnPoints.size()) || !vehiclesAISpawnPoints[point]) {
        Log::error("VehicleMenu: no AI spawn point " + std::to_string(point));
        return;
    }
    const int choices = static_cast<int>(std::min<std::size_t>(vehiclesAI.size(), 2));
    if (choices == 0) {
        Log::error("VehicleMenu: no AI car templates");
        return;
    }
    const int r = choices == 1 ? 0 : engine().random().Range(0, 2);
    if (!vehiclesAI[r]) {
        Log::error("VehicleMenu: AI car template " + std::to_string(r) + " is empty");
        return;
    }
    const Transform& at = vehiclesAISpawnPoints[point]->transform();
    GameObject& car = engine().Instantiate(*vehiclesAI[r], at.position(), at.rotation());
    VehicleDebug::SetSpawn(car, at.position(), at.forward());
    car.name += std::to_string(point);
    const int group = WaypointGroupFor(point);
    if (group >= 0)
        if (FollowAI* ai = car.GetComponent<FollowAI>().get()) ai->myWaypoint = group;
}

void VehicleMenu::SpawnChaseVehicle() { SpawnHunter(chaseVehicle); }
void VehicleMenu::SpawnChaseVehicleDamage() { SpawnHunter(chaseVehicleDamage); }

void VehicleMenu::SpawnHunter(const CarTemplate& hunter) {
    if (chaseCarSpawnTime != 0.f) return;
    chaseCarSpawnTime = 1.f;
    if (!hunter || spawnPoints.empty() || !spawnPoints[0]) {
        Log::error("VehicleMenu: no hunter template or spawn point");
        return;
    }
    const Quaternion facing = math::LookRotation(spawnRot, GlobalControl::worldUpDir(engine()));
    GameObject& car = engine().Instantiate(*hunter, spawnPoints[0]->transform().position(), facing);
    VehicleDebug::SetSpawn(car, spawnPoints[0]->transform().position(), spawnRot);
    if (FollowAI* ai = car.GetComponent<FollowAI>().get()) ai->target = newVehicle;
}

void VehicleMenu::setCar(int car) { engine().prefs().SetInt(prefkeys::kPlayerCar, car); }

} // namespace tv
