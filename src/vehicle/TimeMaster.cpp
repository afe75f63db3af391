/*
 * Scales the physics step from the length captured in Awake, republishes the force factors in
 * FixedUpdate and passes the time scale to the mixer in Update.
 */
#include "vehicle/TimeMaster.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(TimeMaster)


void TimeMaster::Reflect(TypeBuilder<TimeMaster>& b) {
    b.Field("initialFixedTime", &TimeMaster::initialFixedTime).Field("destroyOnLoad", &TimeMaster::destroyOnLoad);
}

TimeMaster::Shared& TimeMaster::shared(Engine& engine) { return engine.shared().Get<Shared>(); }

void TimeMaster::Awake() {
    initialFixedTime = static_cast<float>(engine().time().fixedDeltaTime);
    if (!destroyOnLoad) engine().DontDestroyOnLoad(gameObject());
}

void TimeMaster::Update() {
    if (masterMixer) masterMixer->SetFloat("MasterPitch", static_cast<float>(time().timeScale));
}

void TimeMaster::FixedUpdate() {
    if (initialFixedTime <= 0.f) {
        Log::error("TimeMaster on '" + gameObject().name + "': initialFixedTime must be above 0, got " +
                   std::to_string(initialFixedTime));
        return;
    }
    // Multiplies the captured step, not the current one, so repeated calls do not compound: 0.02 s
    // at a time scale of 0.5 gives 0.01 s every time.
    engine().SetFixedDeltaTime(time().timeScale * initialFixedTime);
    Shared& s = shared(engine());
    s.fixedTimeFactor = 0.01f / initialFixedTime;
    s.inverseFixedTimeFactor = 1.f / s.fixedTimeFactor;
}

} // namespace tv
