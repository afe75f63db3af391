/*
 * Stores a start time in one hook and turns it into elapsed milliseconds in the other, so
 * SimulatePhysics must run first; the steady clock keeps system time changes out of the result.
 */
#include "platform/render/PhysicsStepTimer.h"

namespace tv {

void PhysicsStepTimer::SimulatePhysics(Engine&, double) { stepStart_ = std::chrono::steady_clock::now(); }

void PhysicsStepTimer::DispatchPhysicsEvents(Engine&) {
    lastStepMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart_).count();
}

} // namespace tv
