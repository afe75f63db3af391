/*
 * Counts down a closed strip's wait, then lowers the opacity of its mesh frame by frame, and
 * finally returns the object to its builder or destroys it.
 */
#include "vehicle/TireMark.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/render/Mesh.h"
#include "vehicle/TireMarkCreate.h"

namespace tv {

TV_DEFINE_COMPONENT(TireMark)

void TireMark::Reflect(TypeBuilder<TireMark>& b) {
    b.Field("fadeTime", &TireMark::fadeTime).Field("fading", &TireMark::fading).Field("alpha", &TireMark::alpha);
}

void TireMark::Update() {
    const float dt = static_cast<float>(time().deltaTime);
    if (fading) {
        if (alpha <= 0.f) {
            if (TireMarkCreate* b = builder.get()) {
                b->Recycle(gameObject());
                return;
            }
            mesh.reset();
            engine().Destroy(gameObject());
            return;
        }
        alpha -= dt;
        // Opacity is subtracted, not scaled, so an edge laid at 0.4 vanishes after 0.4 s, before
        // `alpha` runs out.
        for (Color& c : colors) c.a -= dt;
        if (mesh) {
            // The mesh needs at least as many colours as `colors` holds.
            std::copy(colors.begin(), colors.end(), mesh->colors.begin());
            mesh->MarkChanged();
        }
    } else if (fadeTime > 0.f) {
        fadeTime = std::max(fadeTime - dt, 0.f);
    } else if (fadeTime == 0.f) {
        fading = true;
    }
}

} // namespace tv
