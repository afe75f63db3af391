#pragma once

namespace tv {

class TypeRegistry;

/// Registers Animator by name for scene and template loaders.
void RegisterAnimTypes(TypeRegistry& registry);

} // namespace tv
