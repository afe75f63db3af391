#pragma once

namespace tv {

class TypeRegistry;

/// Registers every vehicle component type by name for scene and template loaders.
void RegisterVehicleTypes(TypeRegistry& registry);

} // namespace tv
