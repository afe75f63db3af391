/*
 * Registers each setting of the environment under its member name. The list is written by hand, so
 * a new member has to be added to this chain as well before it is reflected; the calls pass no
 * ranges.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void RenderEnvironment::Reflect(TypeBuilder<RenderEnvironment>& t) {
    t.Field("fog", &RenderEnvironment::fog)
        .Field("fogMode", &RenderEnvironment::fogMode)
        .Field("fogColor", &RenderEnvironment::fogColor)
        .Field("fogDensity", &RenderEnvironment::fogDensity)
        .Field("fogStart", &RenderEnvironment::fogStart)
        .Field("fogEnd", &RenderEnvironment::fogEnd)
        .Field("skyTopColor", &RenderEnvironment::skyTopColor)
        .Field("skyHorizonColor", &RenderEnvironment::skyHorizonColor)
        .Field("skyGroundColor", &RenderEnvironment::skyGroundColor)
        .Field("ambientColor", &RenderEnvironment::ambientColor)
        .Field("ambientIntensity", &RenderEnvironment::ambientIntensity);
}

} // namespace tv
