#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class GasMotor;
class GearboxTransmission;
class Motor;
class Suspension;
class VehicleParent;
class Wheel;

/// Writes one CSV row per physics step of the player's car: pose, velocity, speed, gear,
/// engine revs, grounded wheels, nitro gauge, wreck flag, front steering and each wheel's
/// slips. Numbers have fixed decimals, so equal runs give equal files byte for byte.
class TelemetryRecorder : public Component {
    TV_COMPONENT(TelemetryRecorder, Component)
public:
    /// Output path.
    std::string file;

    void Start() override;
    void OnDestroy() override;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    Sequence Record();
    bool Bind();
    void WriteRow();

    std::unique_ptr<std::FILE, FileCloser> out_;
    Ref<VehicleParent> car_;
    Ref<Motor> motor_;
    Ref<GasMotor> gas_;
    Ref<GearboxTransmission> gearbox_;
    Ref<Suspension> front_;
    std::vector<Ref<Wheel>> wheels_;
    std::string row_;
};

} // namespace tv
