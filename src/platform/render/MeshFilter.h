#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace tv {

/// Holds the mesh an object's MeshRenderer draws. Meshes are shared: several filters may
/// point at one, and editing it (then MarkChanged) changes them all.
class MeshFilter : public Component {
    TV_COMPONENT(MeshFilter, Component)
public:
    /// The mesh, in the object's local space; null draws nothing.
    std::shared_ptr<Mesh> mesh;
};

} // namespace tv
