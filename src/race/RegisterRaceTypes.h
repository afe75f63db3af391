#pragma once

namespace tv {

class TypeRegistry;

/// Registers the race screen's components (respawn, HUD, pause and photo mode) by name for
/// scene and template loaders.
void RegisterRaceTypes(TypeRegistry& registry);

} // namespace tv
