/*
 * Lists the graphics options by name for reflection, covering every field of the struct. Values
 * set by name are not checked here; they are brought into range when the settings pass through
 * RenderPipeline::Apply.
 */
#include "platform/render/RenderPipelineSettings.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void RenderPipelineSettings::Reflect(TypeBuilder<RenderPipelineSettings>& t) {
    // A new option needs its own entry here to be reachable by name.
    t.Field("renderScale", &RenderPipelineSettings::renderScale)
        .Field("shadowMapSize", &RenderPipelineSettings::shadowMapSize)
        .Field("shadowDistance", &RenderPipelineSettings::shadowDistance)
        .Field("msaa", &RenderPipelineSettings::msaa)
        .Field("hdr", &RenderPipelineSettings::hdr)
        .Field("targetFrameRate", &RenderPipelineSettings::targetFrameRate)
        .Field("vsync", &RenderPipelineSettings::vsync)
        .Field("shadowCasting", &RenderPipelineSettings::shadowCasting)
        .Field("qualityLevel", &RenderPipelineSettings::qualityLevel)
        .Field("maxQueuedFrames", &RenderPipelineSettings::maxQueuedFrames);
}

} // namespace tv
