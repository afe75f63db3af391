/*
 * Makes the flare's brightness available to reflection under the name "strength".
 */
#include "platform/render/LensFlare.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(LensFlare)

void LensFlare::Reflect(TypeBuilder<LensFlare>& t) { t.Field("strength", &LensFlare::strength); }

} // namespace tv
