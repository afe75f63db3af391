/*
 * Turns the strongest wheel slip of a car into the clip and volume of one sound source. Awake
 * finds the source and the car, then Start copies the wheels and derives the slip threshold, and
 * Update relies on both. Update first walks the wheels to gather loudness, surface row and the
 * state of the sliding tyres, then picks a clip from that row, and last moves the volume. The
 * surface row is kept between frames, so a car in the air still sounds by the ground it left.
 */
#include "vehicle/TireScreech.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "vehicle/F.h"
#include "vehicle/GroundSurface.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(TireScreech)

void TireScreech::Reflect(TypeBuilder<TireScreech>& b) { b.Field("slipThreshold", &TireScreech::slipThreshold); }

void TireScreech::Awake() {
    snd = gameObject().GetComponent<AudioSource>();
    vp = F::GetTopmostParentComponent<VehicleParent>(transform());
}

void TireScreech::Start() {
    if (vp) wheels = vp->wheels;
    // The wheels' strip builders decide what counts as a slide: a running pairwise mean of
    // theirs (without a builder on the first wheel, the value from the template stays).
    const TireMarkCreate* first = !wheels.empty() && wheels[0] ? wheels[0]->GetComponent<TireMarkCreate>().get() : nullptr;
    if (!first) return;
    slipThreshold = first->slipThreshold;
    // Later wheels weigh more, so their order matters: thresholds 0.4, 0.4, 0.8 and 0.8 give 0.4,
    // then 0.6, then 0.7, where a plain mean is 0.6.
    for (std::size_t i = 1; i < wheels.size(); ++i)
        if (const TireMarkCreate* t = wheels[i] ? wheels[i]->GetComponent<TireMarkCreate>().get() : nullptr)
            slipThreshold = (slipThreshold + t->slipThreshold) * 0.5f;
}

float TireScreech::volume() const {
    const AudioSource* s = snd.get();
    return s && s->isPlaying() ? s->volume : 0.f;
}

// Slip at or under the threshold gives 0, and slip 1 or more above it gives 1. Squaring keeps
// slight slides quiet: slip 0.9 over a threshold of 0.4 leaves 0.5, heard as 0.25.
float TireScreech::Loudness(float sideways, float forward, float scrape, float threshold) {
    const float e = std::fabs(F::MaxAbs({sideways, forward, scrape})) - threshold;
    const float c = math::Clamp01(e);
    return c * c;
}

void TireScreech::Update() {
    screech = 0.f;
    // A sliding wheel clears the flag it contradicts; with no slide both stay true.
    bool allPopped = true, nonePopped = true;
    float scrape = 0.f;  // carries over from wheel to wheel
    for (const Ref<Wheel>& ref : wheels) {
        const Wheel* w = ref.get();
        if (!w || !w->connected) continue;
        const float e = std::fabs(F::MaxAbs({w->sidewaysSlip, w->forwardSlip, scrape})) - slipThreshold;
        if (e > 0.f) {
            if (w->popped)
                nonePopped = false;
            else
                allPopped = false;
        }
        if (w->grounded) {
            surfaceType = w->contactPoint.surfaceType;
            const auto& rows = GroundSurfaceMaster::surfaceTypesStatic(engine());
            const bool known = surfaceType >= 0 && surfaceType < static_cast<int>(rows.size());
            if (!known && !rows.empty() && !reportedRow_) {
                reportedRow_ = true;
                Log::warning("TireScreech on '" + gameObject().name + "': surface type " + std::to_string(surfaceType) +
                             " is outside the surface table; heard as plain road");
            }
            // Such ground lifts the slip over the threshold by up to 0.5, so rolling alone is
            // heard: 300 rpm adds 0.3 for a loudness of 0.09, and from 500 rpm on it stays at
            // 0.25.
            if (known && rows[static_cast<std::size_t>(surfaceType)].alwaysScrape)
                scrape = slipThreshold + std::min(std::fabs(w->rawRPM * 0.001f), 0.5f);
        }
        screech = std::max(screech, Loudness(w->sidewaysSlip, w->forwardSlip, scrape, slipThreshold));
    }
    AudioSource* s = snd.get();
    const auto& rows = GroundSurfaceMaster::surfaceTypesStatic(engine());
    // A row outside the table sounds like row 0, the plain road.
    const int row = surfaceType >= 0 && surfaceType < static_cast<int>(rows.size()) ? surfaceType : 0;
    const GroundSurface* surface = surfaceType >= 0 && !rows.empty() ? &rows[static_cast<std::size_t>(row)] : nullptr;
    if (surface) {
        const int kind = allPopped ? 2 : nonePopped ? 1 : 3;
        const auto& clip = kind == 2 ? surface->rimSnd : kind == 1 ? surface->tireSnd : surface->tireRimSnd;
        if (s && s->clip != clip) {
            // Read before the swap, so a sound that was running is started again with the new
            // clip.
            const bool wasPlaying = s->isPlaying();
            s->clip = clip;
            if (wasPlaying && clip) s->Play();
        }
        clipKind = screech > 0.f ? kind : 0;
    } else {
        clipKind = 0;
    }
    if (!s) return;
    const float dt = static_cast<float>(time().deltaTime);
    if (screech > 0.f) {
        if (!s->isPlaying()) {
            // Starts silent; the fade towards the target begins on a later frame.
            s->volume = 0.f;
            if (s->clip) s->Play();
        } else if (surface && surface->name == "Deffault") {
            s->volume = math::MoveTowards(s->volume, screech + 1.f, math::Clamp01(dt * 4.f));
        } else {
            // Fewer wheels down make it quieter: loudness 0.25 with two of four grounded aims at
            // 0.125. The guard avoids dividing by zero wheels.
            const float share = wheels.empty() || !vp ? 0.f : static_cast<float>(vp->groundedWheels) / wheels.size();
            s->volume = math::MoveTowards(s->volume, screech * share, math::Clamp01(dt * 2.f));
        }
    } else if (s->isPlaying()) {
        s->volume = 0.f;
        s->Stop();
    }
}

} // namespace tv
