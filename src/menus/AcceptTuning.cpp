/*
 * Makes one child of a car's Body active and the others inactive. Start loads the stored paint
 * fields and runs setCarColor, which takes the variant from them or draws one at random; setColor
 * gets the variant from its caller. Both then go through Collect, which refills the list of
 * variants, and ShowOnly, which relies on that list being fresh.
 */
#include "menus/AcceptTuning.h"

#include <charconv>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PaintPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {

TV_DEFINE_COMPONENT(AcceptTuning)

void AcceptTuning::Reflect(TypeBuilder<AcceptTuning>& b) {
    b.Field("carPositionInList", &AcceptTuning::carPositionInList)
        .Field("position", &AcceptTuning::position)
        .Field("itemsCars", &AcceptTuning::itemsCars)
        .Field("player", &AcceptTuning::player)
        .Field("bodyParent", &AcceptTuning::bodyParent)
        .Field("deffaultCarArray", &AcceptTuning::deffaultCarArray)
        .Field("carAndPaintArray", &AcceptTuning::carAndPaintArray)
        .Field("iaAI", &AcceptTuning::iaAI)
        .Method("setColor", &AcceptTuning::setColor)
        .Method("setCarColor", &AcceptTuning::setCarColor);
}

void AcceptTuning::Start() {
    ReadStored();
    setCarColor();
}

void AcceptTuning::ReadStored() {
    const PreferenceStore& prefs = engine().prefs();
    deffaultCarArray = {std::to_string(static_cast<std::int32_t>(LongPrefs::GetLong(prefs, prefkeys::kSkinDeffault))),
                        "0"};
    // A car index without a paint key keeps the array the template holds.
    if (const std::optional<PaintFields> stored = PaintPrefs::Read(prefs)) carAndPaintArray = {stored->car, stored->paint};
}

// On failure the list is left empty and no variant has been switched, so callers must stop there.
bool AcceptTuning::Collect() {
    player = &gameObject();
    Transform* found = transform().Find("Body");
    bodyParent = found ? &found->gameObject() : nullptr;
    // Emptied first: appending would list every variant twice and switch the chosen one off.
    itemsCars.clear();
    Transform* body = bodyParent ? &bodyParent->transform() : nullptr;
    if (!body) {
        Log::error("AcceptTuning on '" + gameObject().name + "': the car has no \"Body\" child; its paint stays");
        return false;
    }
    for (int i = 0; i < body->childCount(); ++i) itemsCars.emplace_back(&body->GetChild(i)->gameObject());
    return true;
}

// Sets every entry, so it does not matter which one was active before. With 3 variants, 3 or -1
// falls back to 0; with none, position keeps its value.
void AcceptTuning::ShowOnly(int variant) {
    const int count = static_cast<int>(itemsCars.size());
    if (count == 0) return;
    if (variant < 0 || variant >= count) {
        Log::error("AcceptTuning on '" + gameObject().name + "': paint " + std::to_string(variant) +
                   " is not one of the car's " + std::to_string(count) + " variants; showing variant 0");
        variant = 0;
    }
    position = variant;
    for (int k = 0; k < count; ++k)
        if (GameObject* v = itemsCars[k].get()) v->SetActive(k == variant);
}

void AcceptTuning::setCarColor() {
    // AI cars pass without stored fields because they draw their own variant.
    if (!iaAI && carAndPaintArray.size() < 2) return;  // nothing held or received yet
    int variant = position;
    if (!iaAI) {
        const std::string& text = carAndPaintArray[1];
        std::int32_t parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be a number: "2" gives 2, while "2x" stops before the end and an
        // overflowing number sets the error, and both leave the paint alone.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            Log::error("AcceptTuning on '" + gameObject().name + "': paint \"" + text +
                       "\" is not a whole number; its paint stays");
            return;
        }
        variant = parsed;
    }
    if (!Collect()) return;
    // Drawn only after Collect, because the range is the number of variants just found.
    if (iaAI) variant = engine().effectsRandom().Range(0, static_cast<int>(itemsCars.size()));
    ShowOnly(variant);
}

// iaAI is not consulted here, so an AI car shows colorPos as well. The stored fields are only
// refreshed; they do not choose the variant.
void AcceptTuning::setColor(int colorPos) {
    ReadStored();
    if (!Collect()) return;
    ShowOnly(colorPos);
}

} // namespace tv
