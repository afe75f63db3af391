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

    /// This filter's own copy of its mesh, made on first call when the mesh is shared (or
    /// was handed in from outside), so editing it changes no other filter. Null without a
    /// mesh. Later calls return the same copy until `mesh` is reassigned.
    std::shared_ptr<Mesh> PrivateMesh();

private:
    std::shared_ptr<Mesh> private_;
};

} // namespace tv
