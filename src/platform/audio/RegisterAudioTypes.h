#pragma once

namespace tv {

class TypeRegistry;

/// Registers AudioSource and AudioListener by name for scene and template loaders.
void RegisterAudioTypes(TypeRegistry& registry);

} // namespace tv
