#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace tv {

/// Draws the mesh of the object's MeshFilter with its materials while enabled: sub-mesh i
/// uses materials[i] (the last one when there are fewer materials than sub-meshes).
class MeshRenderer : public Component {
    TV_COMPONENT(MeshRenderer, Component)
public:
    /// Shared materials; empty draws with a plain white material.
    std::vector<std::shared_ptr<Material>> materials;
    /// Whether the mesh is drawn into the main light's shadow map.
    bool castShadows = true;
    /// Whether shadows darken this mesh.
    bool receiveShadows = true;
    /// May be drawn in one call with the other renderers of its material, layer and shadow
    /// flags that set this too (see DrawMerger): for many small meshes, such as tyre-mark
    /// strips, whose order among each other does not matter. Their vertices are carried
    /// into world space on the CPU whenever they change, so only for small meshes.
    bool mergeDraws = false;

    /// The first material, or null.
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    /// Replaces all materials by one.
    void SetMaterial(std::shared_ptr<Material> m) { materials = {std::move(m)}; }

    static void Reflect(TypeBuilder<MeshRenderer>& t);
};

} // namespace tv
