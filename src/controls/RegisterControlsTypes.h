#pragma once

namespace tv {

class TypeRegistry;

/// Registers the driving-input and camera components by name for scene and template loaders.
void RegisterControlsTypes(TypeRegistry& registry);

} // namespace tv
