/*
 * Makes the material's fields known to reflection by name and merges the friction or bounce values
 * of two touching colliders into one.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void PhysicsMaterial::Reflect(TypeBuilder<PhysicsMaterial>& b) {
    b.Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicsMaterial::staticFriction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
}

float PhysicsMaterial::Combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB) {
    // The enum's numeric order is its priority: Average against Multiply gives Multiply, so 0.6
    // and 0.5 become 0.3.
    switch (std::max(modeA, modeB)) {
    case PhysicsCombine::Average: return 0.5f * (a + b);
    case PhysicsCombine::Minimum: return std::min(a, b);
    case PhysicsCombine::Multiply: return a * b;
    case PhysicsCombine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

} // namespace tv
