/*
 * Checks the scene's flip templates and copies them, with the scoring rates, into storage shared
 * by one engine. The detectors read that storage, not this component, so later changes to the
 * component's fields have no effect until Start runs again.
 */
#include "race/StuntManager.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(StuntManager)

StuntManager::Shared& StuntManager::shared(Engine& engine) { return engine.shared().Get<Shared>(); }

void StuntManager::Reflect(TypeBuilder<StuntManager>& b) {
    b.Field("driftScoreRate", &StuntManager::driftScoreRate)
        .Field("driftConnectDelay", &StuntManager::driftConnectDelay)
        .Field("jumpScoreRate", &StuntManager::jumpScoreRate)
        .Field("stunts", &StuntManager::stunts);
}

void StuntManager::Start() {
    Shared& published = shared(engine());
    published.driftScoreRate = driftScoreRate;
    published.driftConnectDelay = driftConnectDelay;
    published.jumpScoreRate = jumpScoreRate;
    // Emptied first, so a repeated Start replaces the templates and does not append them twice.
    published.stunts.clear();
    for (std::size_t i = 0; i < stunts.size(); ++i) {
        const Stunt& s = stunts[i];
        const std::string place = "StuntManager on '" + gameObject().name + "': stunts[" + std::to_string(i) +
                                  "] ('" + s.name + "')";
        // A zero turn angle would make every landing score infinite; a zero axis matches no spin.
        if (!std::isfinite(s.angleThreshold) || s.angleThreshold <= 0.f) {
            Log::error(place + " has angleThreshold " + std::to_string(s.angleThreshold) +
                       "; it must be a positive number of degrees, so the stunt is left out");
            continue;
        }
        // Written as a negated comparison so that an axis containing NaN is rejected too. The
        // length is only tested; the axis is published unscaled.
        if (!(math::Magnitude(s.rotationAxis) > 1e-5f)) {
            Log::error(place + " has a zero rotationAxis, so the stunt is left out");
            continue;
        }
        published.stunts.push_back(s);
    }
}

} // namespace tv
