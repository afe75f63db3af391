/*
 * Turns the state of the Wheel on the same object into ground effects once a frame. Awake looks up
 * the marks, the body and the wheel; LateUpdate then picks dust or mud and extends the track. The
 * slot AddSkidMark returns is kept in lastSkid and handed back on the next call, which links the
 * sections.
 */
#include "vehicle/WheelSkid.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/F.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(WheelSkid)

namespace {
// The section leads the contact by a little more than one step, so the track reaches the tyre.
constexpr float kLead = 1.15f;
constexpr float kSpeedyKmh = 80.f;

void Show(ParticleSystem* p, bool shown) {
    if (p) p->rendererEnabled = shown;
}
} // namespace

void WheelSkid::Reflect(TypeBuilder<WheelSkid>& b) { b.Field("dust", &WheelSkid::dust).Field("mud", &WheelSkid::mud); }

void WheelSkid::Awake() {
    if (GameObject* skid = engine().Find("Skid")) skidmarksController = skid->GetComponent<Skidmarks>();
    rb = F::GetTopmostParentComponent<Rigidbody>(transform());
    wheel = gameObject().GetComponent<Wheel>();
}

void WheelSkid::LateUpdate() {
    const Wheel* w = wheel.get();
    if (!w) return;
    Skidmarks* marks = skidmarksController.get();
    if (!w->grounded) {
        Show(dust.get(), false);
        Show(mud.get(), false);
        // Breaks the trail, so the first section after a landing is not joined to the last one
        // before take-off.
        lastSkid = -1;
        return;
    }
    Show(dust.get(), !w->isMud);
    Show(mud.get(), w->isMud);
    // Comes after the particles are switched, so a scene without marks still shows dust or mud.
    if (!marks) return;
    marks->Mud = w->isMud;
    const Vector3 v = rb ? rb->velocity() : Vector3(0.f);
    // At 20 m/s and a 0.02 s step the lead is 20 * 0.02 * 1.15 = 0.46 m along the velocity.
    const Vector3 pos = w->skidPos + v * static_cast<float>(time().fixedDeltaTime) * kLead;
    const bool isSpeedy = math::Magnitude(v) * 3.6f > kSpeedyKmh;
    lastSkid = marks->AddSkidMark(pos, w->skidNormal, 1.f, lastSkid, isSpeedy);
}

} // namespace tv
