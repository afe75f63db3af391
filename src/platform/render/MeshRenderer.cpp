/*
 * Exposes the renderer's three drawing flags to reflection by name; `materials` is not among the
 * fields, so code must set it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("castShadows", &MeshRenderer::castShadows).Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("mergeDraws", &MeshRenderer::mergeDraws);
}

} // namespace tv
