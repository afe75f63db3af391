#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// Rights a car or puts it back at its spawn on request (the legacy buttons "Reset
/// Rotation" and "Reset Position") or when it falls out of the world, repairing it first.
class VehicleDebug : public Component {
    TV_COMPONENT(VehicleDebug, Component)
public:
    static void Reflect(TypeBuilder<VehicleDebug>& b);

    /// Where the position reset puts the car, world metres (filled by the spawner).
    Vector3 spawnPos{0.f};
    /// Direction the car faces after a position reset (filled by the spawner).
    Vector3 spawnRot{0.f, 0.f, 1.f};
    /// Height below which the car is put back, metres.
    float fallLimit = -10.f;

    void Update() override;

    /// The spawner's part: the car's VehicleDebug (if any) puts the car back at `position`,
    /// facing `direction`.
    static void SetSpawn(GameObject& car, const Vector3& position, const Vector3& direction);

    Sequence ResetRotation();
    Sequence ResetPosition();

private:
    void RepairCar();
    void Stop();
};

} // namespace tv
