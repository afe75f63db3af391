/*
 * Start launches a sequence that waits timeBeforeDelete and then destroys its own object. With
 * isPreloading set, it first turns the sound listener and the canvas on and the camera animator
 * off.
 */
#include "race/DeleteAfterTime.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(DeleteAfterTime)

void DeleteAfterTime::Reflect(TypeBuilder<DeleteAfterTime>& b) {
    b.Field("timeBeforeDelete", &DeleteAfterTime::timeBeforeDelete)
        .Field("isPreloading", &DeleteAfterTime::isPreloading)
        .Field("cameraSoundListener", &DeleteAfterTime::cameraSoundListener)
        .Field("gameCanvas", &DeleteAfterTime::gameCanvas)
        .Field("cameraAnimator", &DeleteAfterTime::cameraAnimator);
}

void DeleteAfterTime::Start() { StartSequence(Wait(), "Wait"); }

Sequence DeleteAfterTime::Wait() {
    co_await WaitSeconds{timeBeforeDelete};
    // When this is false the three references are never read, so they may stay empty.
    if (isPreloading) {
        // A part that is missing is skipped; the overlay still goes.
        if (AudioListener* l = cameraSoundListener.get()) l->SetEnabled(true);
        if (GameObject* c = gameCanvas.get()) c->SetActive(true);
        if (Animator* a = cameraAnimator.get()) a->SetEnabled(false);
    }
    // Comes last, so the handover is done before the overlay is marked for removal.
    engine().Destroy(gameObject());
}

} // namespace tv
