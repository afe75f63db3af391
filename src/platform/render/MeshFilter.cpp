/*
 * Hands a filter a mesh of its own by copying the current one on request, and copying again once
 * `mesh` is reassigned.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(MeshFilter)

std::shared_ptr<Mesh> MeshFilter::PrivateMesh() {
    if (!mesh) return nullptr;
    if (mesh != private_) {
        private_ = std::make_shared<Mesh>(*mesh);
        mesh = private_;
    }
    return private_;
}

} // namespace tv
