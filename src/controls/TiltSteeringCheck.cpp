/*
 * Turns tilt steering off on the chosen relays, once at start, when the input reports no
 * accelerometer; otherwise their scene setting stands.
 */
#include "controls/TiltSteeringCheck.h"

#include "controls/MobileInputGet.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"

namespace tv {

TV_DEFINE_COMPONENT(TiltSteeringCheck)

void TiltSteeringCheck::Reflect(TypeBuilder<TiltSteeringCheck>& b) { b.Field("relay", &TiltSteeringCheck::relay); }

void TiltSteeringCheck::Start() {
    if (Input::Of(engine()).accelerometerAvailable()) return;
    std::vector<Ref<MobileInputGet>> relays;
    if (relay) relays.push_back(relay);
    else relays = engine().FindObjectsOfType<MobileInputGet>();
    // MobileInputGet reads this flag on every physics step, so the change takes effect at its next
    // one.
    for (const Ref<MobileInputGet>& r : relays) r->useAccelerometer = false;
    if (!relays.empty()) Log::info("No accelerometer: the steering controls steer the car");
}

} // namespace tv
