/*
 * Makes the bloom switch and its strength reachable by name through reflection; the values are not
 * range-checked here.
 */
#include "platform/render/PostProcess.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(PostProcess)

void PostProcess::Reflect(TypeBuilder<PostProcess>& t) {
    t.Field("bloom", &PostProcess::bloom).Field("bloomIntensity", &PostProcess::bloomIntensity);
}

} // namespace tv
