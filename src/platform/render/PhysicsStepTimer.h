#pragma once

#include <chrono>

#include "platform/core/EngineModule.h"

namespace tv {

/// Measures the wall time of each physics world step for the debug overlay. Added before
/// the physics module, its SimulatePhysics hook runs first and its DispatchPhysicsEvents
/// hook runs right after every module's world step, so the span between them is the step.
class PhysicsStepTimer : public EngineModule {
public:
    void SimulatePhysics(Engine&, double stepLength) override;
    void DispatchPhysicsEvents(Engine&) override;

    /// Milliseconds of the last measured step; negative before the first.
    double lastStepMilliseconds() const { return lastStepMilliseconds_; }

private:
    std::chrono::steady_clock::time_point stepStart_{};
    double lastStepMilliseconds_ = -1.0;
};

} // namespace tv
