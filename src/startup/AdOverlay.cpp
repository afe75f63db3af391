/*
 * Polls the test advert network each frame and mirrors its state in a panel and a countdown text.
 * Closing only tells the network; the panel follows at a later Update.
 */
#include "startup/AdOverlay.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/services/TestAdProvider.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(AdOverlay)

void AdOverlay::Reflect(TypeBuilder<AdOverlay>& b) {
    b.Field("panel", &AdOverlay::panel).Field("countdown", &AdOverlay::countdown).Method("close", &AdOverlay::close);
}

void AdOverlay::close() {
    if (auto* ads = engine().GetModule<TestAdProvider>()) ads->Close();
}

void AdOverlay::Update() {
    const auto* ads = engine().GetModule<TestAdProvider>();
    const bool showing = ads && ads->showing();
    if (GameObject* shown = panel.get(); shown && shown->activeSelf() != showing) shown->SetActive(showing);
    if (!showing) return;
    if (Text* words = countdown.get()) {
        // Rounding up keeps the last fraction of a second visible: 0.2 s left still reads 1, and
        // "Reward earned" needs 0.
        const int left = static_cast<int>(std::ceil(ads->secondsLeft()));
        words->text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    }
}

} // namespace tv
