/*
 * Defines the light component and lists its fields by name for reflection; it computes no
 * lighting, and values are stored here without range checks.
 */
#include "platform/render/Light.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Light)

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowResolution", &Light::shadowResolution)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

} // namespace tv
