#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace tv {

class DriveScript;
class VehicleParent;

/// Hands a drive script's wishes to the player's car through its control setters, once per
/// physics step. Created before the car, so the wishes of a step reach it in that step.
class ScriptedDriver : public Component {
    TV_COMPONENT(ScriptedDriver, Component)
public:
    std::shared_ptr<const DriveScript> script;
    void FixedUpdate() override;

private:
    Ref<VehicleParent> car_;
};

} // namespace tv
