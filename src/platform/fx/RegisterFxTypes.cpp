/*
 * Hands each of the two effect components to the given registry, one templated call per type.
 */
#include "platform/fx/RegisterFxTypes.h"

#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace tv {

void RegisterFxTypes(TypeRegistry& registry) {
    registry.Register<ParticleSystem>();
    registry.Register<TrailRenderer>();
}

} // namespace tv
