#pragma once

namespace tv {

class TypeRegistry;

/// Registers ParticleSystem and TrailRenderer by name for scene and template loaders.
void RegisterFxTypes(TypeRegistry& registry);

} // namespace tv
