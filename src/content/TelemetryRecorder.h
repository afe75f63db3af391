#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/OutputFile.h"

namespace tv {

class GasMotor;
class LightController;
class Skidmarks;
class DestructObject;
class TireMarkCreate;
class TireScreech;
class GearboxTransmission;
class FlipControl;
class Motor;
class Suspension;
class Transmission;
class VehicleAssist;
class VehicleDamage;
class VehicleParent;
class Wheel;

/// Writes one CSV row per physics step and car: the car's name, pose, velocity, speed, gear,
/// engine revs, grounded wheels, nitro gauge, wreck flag, front steering, spin, lean, drift
/// angle, angular drag, assist and air-control state, hover height, health, damage and mass,
/// the lamps lit, the
/// tyre sound, the scene's skid marks and mud lens, and each wheel's slips (readers go by column name). The player's car comes first, then the others in scene order. Numbers have fixed
/// decimals, so equal runs give equal files byte for byte.
class TelemetryRecorder : public Component {
    TV_COMPONENT(TelemetryRecorder, Component)
public:
    /// Output path.
    std::string file;

    void Start() override;
    void OnDestroy() override;

private:
    /// One recorded car and the parts its columns read.
    struct Car {
        Ref<VehicleParent> vp;
        Ref<Motor> motor;
        Ref<GasMotor> gas;
        Ref<GearboxTransmission> gearbox;
        Ref<Suspension> front;
        Ref<Transmission> transmission;
        Ref<VehicleAssist> assist;
        Ref<FlipControl> flip;
        Ref<VehicleDamage> damage;
        Ref<LightController> lights;
        Ref<TireScreech> screech;
        std::vector<Ref<TireMarkCreate>> strips;
        std::vector<Ref<Wheel>> wheels;
    };
    Sequence Record();
    bool Bind();
    void WriteRow(const Car& car);

    /// Ends the run with a message naming the file when a write fails.
    void Check(bool written);

    OutputFile out_;
    std::vector<Car> cars_;
    Ref<Skidmarks> marks_;
    std::vector<Ref<DestructObject>> props_;
    std::string row_;
};

} // namespace tv
