/*
 * Puts the cars into the scene: the player's own, the computer-driven opponents and the hunters
 * called up during play. Start picks the online or the offline path from the stored preferences,
 * and both end in TakeCar, which binds the camera and HUD to the new car. The hunters rely on that
 * step too, since they chase the car it stored. Bad indices, empty templates and absent spawn
 * points are logged and skip that spawn.
 */
#include "race/VehicleMenu.h"

#include <string>

#include "controls/CameraControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/FollowAI.h"
#include "platform/ui/Text.h"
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
        .Field("roomCodeText", &VehicleMenu::roomCodeText)
        .Field("isGame", &VehicleMenu::isGame)
        .Method("SpawnVehicle", &VehicleMenu::SpawnVehicle)
        .Method("SpawnAIVehicle", &VehicleMenu::SpawnAIVehicle)
        .Method("SpawnChaseVehicle", &VehicleMenu::SpawnChaseVehicle)
        .Method("SpawnChaseVehicleDamage", &VehicleMenu::SpawnChaseVehicleDamage)
        .Method("setCar", &VehicleMenu::setCar);
}

// Maps an AI spawn point to the waypoint value given to its driver: points 0 to 2 give 2, 3 and 4
// give 3, 5 gives 4, and 6 and 7 give 1. The result -1 means no assignment, and SpawnAIVehicle
// then leaves the driver's own value alone.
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
    bool spawned = false;
    if (engine().prefs().GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) == 1) {
        Log::debug("isMultiplayer");
        RoomSession* session = engine().GetModule<RoomSession>();
        if (session && session->IsConnected() && session->InRoom()) {
            SpawnOnlineVehicle(*session, car);
            // Set even if the online spawn gave up with an error, so the offline car is only for a
            // player who is not in a room.
            spawned = true;
        } else {
            // A stale online flag outside a room still gives the player a car to drive.
            Log::error("VehicleMenu: \"isMultiplayer\" is 1 but the player is in no room; spawning the offline car");
        }
    }
    if (!spawned) {
        Log::debug("Spawn: " + std::to_string(car));
        SpawnVehicle(car);
    }
    if (!isRacing) return;
    for (std::size_t i = 0; i < vehiclesAISpawnPoints.size(); ++i) {
        Log::debug("CAR" + std::to_string(i));
        SpawnAIVehicle(static_cast<int>(i));
    }
}

void VehicleMenu::Update() {
    // Clamping makes the timer end at exactly 0, which the equality test in SpawnHunter depends
    // on.
    chaseCarSpawnTime = std::max(chaseCarSpawnTime - static_cast<float>(time().deltaTime), 0.f);
}

// The index comes from a stored preference, so it is checked against the list before use. Only the
// first spawn point serves the offline car.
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
    TakeCar(car, at.position(), at.forward());
}

// Shared by the offline spawn, which calls it directly, and the online spawn, which hands it over
// as a callback. The camera gets its target before Initialize, so that the call already finds the
// new car.
void VehicleMenu::TakeCar(GameObject& car, const Vector3& position, const Vector3& forward) {
    VehicleDebug::SetSpawn(car, position, forward);
    newVehicle = &car;
    if (CameraControl* c = cam.get()) {
        c->target = &car;
        c->Initialize();
    }
    if (VehicleHud* h = hud.get()) h->Initialize(&car);
}

void VehicleMenu::SpawnOnlineVehicle(RoomSession& session, int vehicle) {
    Log::info("Room " + session.room() + ": " + std::to_string(session.players()) + " players");
    // Every player's car is made from these, ours and the others'.
    for (const CarTemplate& t : vehiclesMultiplayer)
        if (t) session.RegisterTemplate(t->name(), t);
    if (Text* label = roomCodeText.get()) label->text = "ROOM " + session.room();
    if (vehicle < 0 || vehicle >= static_cast<int>(vehiclesMultiplayer.size()) || !vehiclesMultiplayer[vehicle]) {
        Log::error("VehicleMenu: PlayerCar " + std::to_string(vehicle) + " names no online car template; no car spawned");
        return;
    }
    // Empty spawn points are left out first, so the seat number is spread over usable points only.
    std::vector<const GameObject*> points;
    for (const auto& p : spawnPoints)
        if (p) points.push_back(p.get());
    if (points.empty()) {
        Log::error("VehicleMenu: no spawn point for the player's car");
        return;
    }
    // Each seat its own spot, so two players do not start inside each other.
    const int seat = std::max(0, session.seat());
    const Transform& at = points[static_cast<std::size_t>(seat) % points.size()]->transform();
    const Vector3 position = at.position();
    const Vector3 forward = at.forward();
    // The position and direction are captured by value, so the callback does not depend on this
    // function's locals if it runs after the return.
    session.Instantiate(vehiclesMultiplayer[vehicle]->name(), position, at.rotation(),
                        [this, position, forward](GameObject& car) { TakeCar(car, position, forward); });
}

void VehicleMenu::SpawnAIVehicle(int point) {
    if (point < 0 || point >= static_cast<int>(vehiclesAISpawnPoints.size()) || !vehiclesAISpawnPoints[point]) {
        Log::error("VehicleMenu: no AI spawn point " + std::to_string(point));
        return;
    }
    // At most the first two templates take part in the draw; further entries are never picked.
    // With a single template no random number is drawn.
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
    // The point number keeps cars made from the same template apart by name. A TrackPoint on the
    // car puts this name into its rank record.
    car.name += std::to_string(point);
    const int group = WaypointGroupFor(point);
    if (group >= 0)
        if (FollowAI* ai = car.GetComponent<FollowAI>().get()) ai->myWaypoint = group;
}

void VehicleMenu::SpawnChaseVehicle() { SpawnHunter(chaseVehicle); }
void VehicleMenu::SpawnChaseVehicleDamage() { SpawnHunter(chaseVehicleDamage); }

void VehicleMenu::SpawnHunter(const CarTemplate& hunter) {
    if (chaseCarSpawnTime != 0.f) return;
    // The wait starts before the checks, so a failed attempt also uses it up and a held button
    // logs at most about one error per second. Both kinds of hunter share this timer.
    chaseCarSpawnTime = 1.f;
    if (!hunter || spawnPoints.empty() || !spawnPoints[0]) {
        Log::error("VehicleMenu: no hunter template or spawn point");
        return;
    }
    // The hunter faces along spawnRot, a direction vector, and not along the spawn point's own
    // rotation.
    const Quaternion facing = math::LookRotation(spawnRot, GlobalControl::worldUpDir(engine()));
    GameObject& car = engine().Instantiate(*hunter, spawnPoints[0]->transform().position(), facing);
    VehicleDebug::SetSpawn(car, spawnPoints[0]->transform().position(), spawnRot);
    // The target is the car TakeCar stored last, so a hunter spawned before the player has a car
    // gets an empty target.
    if (FollowAI* ai = car.GetComponent<FollowAI>().get()) ai->target = newVehicle;
}

// Only stores the choice; a car already spawned stays, and the next Start reads the new value. The
// index is not checked here but when the car is spawned.
void VehicleMenu::setCar(int car) { engine().prefs().SetInt(prefkeys::kPlayerCar, car); }

} // namespace tv
