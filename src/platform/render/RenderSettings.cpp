/*
 * Defines the scene settings component and reflects its whole environment as one field.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(RenderSettings)

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) { t.Field("environment", &RenderSettings::environment); }

} // namespace tv
