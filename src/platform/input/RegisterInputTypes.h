#pragma once

namespace tv {

class TypeRegistry;

/// Registers PlayerInput by name for scene and template loaders.
void RegisterInputTypes(TypeRegistry& registry);

} // namespace tv
