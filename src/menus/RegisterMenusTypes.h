#pragma once

namespace tv {

class TypeRegistry;

/// Registers the menu pages' and the garage pickers' components by name for scene and
/// template loaders.
void RegisterMenusTypes(TypeRegistry& registry);

} // namespace tv
