/*
 * Exposes a feature's kind, switch and strength to reflection by name; `kind` is accepted as any
 * text, without a check here.
 */
#include "platform/render/RendererFeature.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(RendererFeature)

void RendererFeature::Reflect(TypeBuilder<RendererFeature>& t) {
    t.Field("kind", &RendererFeature::kind)
        .Field("active", &RendererFeature::active)
        .Field("intensity", &RendererFeature::intensity);
}

} // namespace tv
