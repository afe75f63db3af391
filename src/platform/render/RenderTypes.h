#pragma once

namespace tv {

class TypeRegistry;

/// Registers the render component types (Camera, Light, MeshFilter, MeshRenderer,
/// RenderSettings) for loaders that create components by name.
void RegisterRenderTypes(TypeRegistry& types);

} // namespace tv
