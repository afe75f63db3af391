#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class CameraControl;
class ObjectTemplate;
class RoomSession;
class Text;
class VehicleHud;

/// Puts the cars into a driving scene at its first frame: the player's car from the chosen
/// car template on the first spawn point, and in a race one AI car on every AI spawn point,
/// each given an AI waypoint group by its grid slot. On request it also sends out a hunter,
/// an AI car that chases the player's car. In an online room the player's car is made
/// through the room session from the online templates, on the spawn point of the player's
/// seat, and the other players' cars arrive the same way.
class VehicleMenu : public Component {
    TV_COMPONENT(VehicleMenu, Component)
public:
    static void Reflect(TypeBuilder<VehicleMenu>& b);

    /// Templates are shared, read-only car trees; the scene keeps them alive.
    using CarTemplate = std::shared_ptr<const ObjectTemplate>;

    /// Chase camera told to follow the player's car; may be unset (another camera follows).
    Ref<CameraControl> cam;
    /// Spawn points; only the first is used, for the player's car and the hunters.
    std::vector<Ref<GameObject>> spawnPoints;
    /// Facing direction of the hunters (world, need not be unit length).
    Vector3 spawnRot{0.f, 0.f, 1.f};
    /// Offline player cars by the "PlayerCar" preference (0 TrophyTruck, 1 Teshka).
    std::vector<CarTemplate> vehicles;
    /// AI car templates; the first two are drawn from.
    std::vector<CarTemplate> vehiclesAI;
    /// One AI car is spawned at each of these, in order.
    std::vector<Ref<GameObject>> vehiclesAISpawnPoints;
    /// Spawn the AI opponents (a race scene).
    bool isRacing = false;
    /// Online player cars by "PlayerCar"; every client makes the others' cars from these too
    /// (by the template's root name).
    std::vector<CarTemplate> vehiclesMultiplayer;
    /// Label in the map showing the private room's code online; may be unset.
    Ref<Text> roomCodeText;
    /// Hunter templates.
    CarTemplate chaseVehicle;
    CarTemplate chaseVehicleDamage;
    /// Game seconds until the next hunter may be sent, 0..1.
    float chaseCarSpawnTime = 0.f;
    /// The player's car, once spawned.
    Ref<GameObject> newVehicle;
    /// Race HUD bound to the player's car; may be unset.
    Ref<VehicleHud> hud;
    /// The scene is a driving scene: spawn at the first frame.
    bool isGame = false;

    /// Creates the offline player car from vehicles[vehicle]; no car for a bad index.
    void SpawnVehicle(int vehicle);
    /// Asks the room session for the player's online car from vehiclesMultiplayer[vehicle] on
    /// the spawn point of the player's seat (seat s: spawn point s mod count).
    void SpawnOnlineVehicle(RoomSession& session, int vehicle);
    /// Creates one AI car at vehiclesAISpawnPoints[point].
    void SpawnAIVehicle(int point);
    void SpawnChaseVehicle();
    void SpawnChaseVehicleDamage();
    /// Stores the player's car choice.
    void setCar(int car);

    /// The AI waypoint group given to the car on grid slot `point`; -1 keeps the template's.
    static int WaypointGroupFor(int point);

    void Start() override;
    void Update() override;

private:
    void SpawnHunter(const CarTemplate& hunter);
    void TakeCar(GameObject& car, const Vector3& position, const Vector3& forward);
};

} // namespace tv
