/*
 * Polls the car's detector and captions the stunt: the score is noted when the text first appears,
 * and once it empties the difference is added to the caption, which stays until the HUD's hold
 * timer runs out.
 */
#include "race/StuntPopup.h"

#include "platform/core/NumberFormat.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Text.h"
#include "race/StuntDetect.h"
#include "race/VehicleHud.h"

namespace tv {

TV_DEFINE_COMPONENT(StuntPopup)

void StuntPopup::Reflect(TypeBuilder<StuntPopup>& b) { b.Field("hud", &StuntPopup::hud).Field("text", &StuntPopup::text); }

void StuntPopup::Update() {
    const VehicleHud* h = hud.get();
    Text* t = text.get();
    const StuntDetect* detector = h ? h->stunter.get() : nullptr;
    if (!t || !detector) return;
    const std::string& now = detector->stuntString;
    if (!now.empty()) {
        if (!inStunt_) scoreAtStart_ = detector->score;
        inStunt_ = true;
        if (now != last_) {
            last_ = now;
            t->SetText(now);
        }
        return;
    }
    if (inStunt_) {
        // The detector banks the points in the step the text empties.
        inStunt_ = false;
        // A score of 1000 at the start and 1420 now gives a gain of 420.
        const float gained = detector->score - scoreAtStart_;
        if (last_ != "Crashed" && gained >= 0.5f) t->SetText(last_ + "  +" + FormatNumber(gained, "n0"));
    }
    if (h->stuntEndTime <= 0.f && !t->text.empty()) {
        t->SetText("");
        // Without this, a next stunt with the same words would compare equal and leave the widget
        // blank.
        last_.clear();
    }
}

} // namespace tv
