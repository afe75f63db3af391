#pragma once

namespace tv {

class TypeRegistry;

/// Registers the splash, loading-screen and scene-hop components by name for scene loaders.
void RegisterStartupTypes(TypeRegistry& registry);

} // namespace tv
