/*
 * Turns a wheel's physics state into what the player sees and hears. The look update poses the
 * wheel from its suspension, spins and bends the rim beneath it, then feeds tire squash and rim
 * glow to the materials. Rim roll and glow build up from call to call, so both steps scale with
 * frame time. The sound functions share one audio source: a landing gives way while it is playing,
 * but leak and pop sounds start regardless.
 */
#include "vehicle/WheelLook.h"

#include <bit>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/render/Material.h"
#include "vehicle/F.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/Suspension.h"
#include "vehicle/Wheel.h"

namespace tv {

void WheelLook::Update(Wheel& w) {
    const Suspension* susp = w.suspensionParent.get();
    if (!susp || !w.tr) return;
    const Suspension& sus = *susp;
    // The wheel whose side factor matches the steering sign yaws more, the other less: with a
    // factor of 0.1 and 20 steer degrees, 22 and 18 before toe.
    const float a = (math::Sign(sus.steerAngle) == sus.flippedSideFactor) ? sus.ackermannFactor : -sus.ackermannFactor;
    const Vector3 angles(sus.camberAngle + sus.flippedSideFactor * sus.steerAngle * sus.casterAngle,
                         (1.f + a) * sus.steerDegrees - sus.flippedSideFactor * sus.toeAngle, 0.f);
    // Rear wheels, and front wheels between steering moves, ask for the rotation they already
    // have; the transform leaves such a write alone.
    const auto ax = std::bit_cast<std::uint32_t>(angles.x);
    const auto ay = std::bit_cast<std::uint32_t>(angles.y);
    // The bit comparison accepts only identical angles, so the cached rotation stays exact; known_
    // forces the first computation.
    if (!known_ || ax != xBits_ || ay != yBits_) {
        rotation_ = math::Euler(angles.x, angles.y, 0.f);
        xBits_ = ax;
        yBits_ = ay;
        known_ = true;
    }
    w.tr->SetLocalRotation(rotation_);

    const float frameTime = static_cast<float>(w.time().deltaTime);
    if (GameObject* r = w.rim.get()) {
        Transform& rt = r->transform();
        // Multiplying on the right spins the rim about its own axle: 600 units over 0.02 s add 12
        // degrees.
        rt.SetLocalRotation(rt.localRotation() * math::Euler(0.f, 0.f, w.currentRPM * sus.flippedSideFactor * frameTime));
        if (w.damage > 0.f) {
            const Vector3 e = rt.localEulerAngles();
            const float d = math::Clamp(w.damage, 0.f, 10.f);
            const float z = e.z * math::kDeg2Rad;
            // The tilt keeps size d while its direction follows the roll, which makes the rim
            // wobble: for d = 4, roll 0 gives (0, 4) and roll 90 gives (-4, 0).
            rt.SetLocalEulerAngles(Vector3(std::sin(-z) * d, std::cos(-z) * d, e.z));
        } else if (const Quaternion& q = rt.localRotation(); q.x != 0.f || q.y != 0.f) {
            // A rim turning about its axle alone has no x or y angle to clear (and spinning
            // a pure roll keeps it one exactly).
            const Vector3 e = rt.localEulerAngles();
            if (e.x != 0.f || e.y != 0.f) rt.SetLocalEulerAngles(Vector3(0.f, 0.f, e.z));
        }
    }

    if (w.deformAmount > 0.f && w.tireMat && w.connected && w.tireMat->HasProperty("_DeformNormal")) {
        Vector4 value(0.f);
        if (w.grounded) {
            // The larger of load squash and air loss wins: penetration -0.05 at compression 0.5
            // gives 0.25, beating 0.1 from pressure 0.9. In the air the vector stays zero,
            // clearing the squash.
            const Vector3 n = w.contactPoint.normal *
                              std::fmax(-10.f * sus.penetration * (1.f - sus.compression), 1.f - w.tirePressure) * w.deformAmount;
            value = Vector4(n.x, n.y, n.z, 0.f);
        }
        w.tireMat->SetVector("_DeformNormal", value);
    }

    if (w.rimMat && w.rimMat->HasProperty("_EmissionColor")) {
        float target = 0.f;
        if (w.connected && !GroundSurfaceMaster::surfaceTypesStatic(w.engine()).empty()) {
            const int row = w.contactPoint.surfaceType;
            if (row >= 0 && row < static_cast<int>(GroundSurfaceMaster::surfaceTypesStatic(w.engine()).size()) &&
                GroundSurfaceMaster::surfaceTypesStatic(w.engine())[row].leaveSparks)
                target = std::fabs(F::MaxAbs({w.forwardSlip, w.sidewaysSlip}));
        }
        if (w.popped) {
            // Glow rises ten times faster than it fades: a 0.02 s frame closes 4% of the gap
            // upwards, 0.4% downwards.
            w.glowAmount = math::Lerp(w.glowAmount, target, frameTime * (target > w.glowAmount ? 2.f : 0.2f));
            const float g = w.glowAmount;
            const float t = math::Clamp01(g * w.rimGlow);
            w.rimMat->SetColor("_EmissionColor", Color{g * t, g * 0.5f * t, 0.f, 1.f});
        } else {
            // Resetting the level makes a later pop start from a cold rim.
            w.glowAmount = 0.f;
            w.rimMat->SetColor("_EmissionColor", Color{0.f, 0.f, 0.f, 1.f});
        }
    }
}

void WheelSounds::Landing(Wheel& w, float airTime) {
    AudioSource* s = w.impactSnd.get();
    if (!s || s->isPlaying()) return;
    // Volume grows with the square of air time: 0.5 s gives 0.25, and 1 s or more gives full
    // volume.
    const float volume = std::fmin(airTime * airTime, 1.f);
    if (w.popped && w.rimHitClip) {
        s->PlayOneShot(w.rimHitClip, volume);
    } else if (!w.popped && !w.tireHitClips.empty()) {
        const int i = w.engine().effectsRandom().Range(0, static_cast<int>(w.tireHitClips.size()));
        if (w.tireHitClips[i]) s->PlayOneShot(w.tireHitClips[i], volume);
    }
}

void WheelSounds::AirLeak(Wheel& w) {
    if (AudioSource* s = w.impactSnd.get(); s && w.tireAirClip) {
        s->PlayOneShot(w.tireAirClip);
        s->pitch = 1.f;
    }
}

void WheelSounds::Pop(Wheel& w) {
    if (AudioSource* s = w.impactSnd.get(); s && w.tirePopClip) {
        s->PlayOneShot(w.tirePopClip);
        s->pitch = 1.f;
    }
}

} // namespace tv
