/*
 * Drives the garage's dance list. Start and deleteAll both end in setDance, which checks the
 * index, stores it, spawns that dance's template and rebuilds the numbered rows. Storing comes
 * after the check, so a bad index replaced by 0 is corrected in the preferences too. Because Start
 * goes the same way, the stored dance plays as soon as the list starts.
 */
#include "menus/DanceScrollList.h"

#include <string>

#include "menus/ItemDetails.h"
#include "menus/PickerRows.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {

TV_DEFINE_COMPONENT(DanceScrollList)

void DanceScrollList::Reflect(TypeBuilder<DanceScrollList>& b) {
    // itemsCars is not exposed here, so code has to fill it before Start; with an empty list
    // setDance logs and stops.
    b.Field("SpawnPoint", &DanceScrollList::SpawnPoint)
        .Field("item", &DanceScrollList::item)
        .Field("content", &DanceScrollList::content)
        .Field("numberOfItems", &DanceScrollList::numberOfItems)
        .Field("ps", &DanceScrollList::ps)
        .Method("setDance", &DanceScrollList::setDance)
        .Method("deleteAll", &DanceScrollList::deleteAll);
}

void DanceScrollList::Start() {
    setDance(static_cast<int>(static_cast<std::int32_t>(LongPrefs::GetLong(engine().prefs(), prefkeys::kDanceDeffault))));
}

void DanceScrollList::setDance(int position) {
    if (position < 0 || position >= static_cast<int>(itemsCars.size()) || !itemsCars[position]) {
        Log::error("DanceScrollList: dance " + std::to_string(position) + " is not in the list of " +
                   std::to_string(itemsCars.size()) + " dances; picking dance 0");
        position = 0;
        if (itemsCars.empty() || !itemsCars[0]) return;
    }
    LongPrefs::SetLong(engine().prefs(), prefkeys::kDanceDeffault, position);
    // Without a SpawnPoint the preview still plays, at the world origin, but BuildRows then adds
    // no rows.
    Transform* at = SpawnPoint ? &SpawnPoint->transform() : nullptr;
    engine().Instantiate(*itemsCars[position], at ? at->position() : Vector3(0.f), kQuatIdentity);
    BuildRows(position);
}

void DanceScrollList::BuildRows(int selected) {
    Transform* parent = SpawnPoint ? &SpawnPoint->transform() : nullptr;
    GameObject* row = item.get();
    if (!parent || !row) {
        Log::error("DanceScrollList on '" + gameObject().name + "': SpawnPoint or item is not set; no rows");
        return;
    }
    PickerRows::Resize(content.get(), Vector2(50.f * static_cast<float>(numberOfItems), 0.f));
    const Vector3 origin = parent->localPosition();
    for (ps = 0; ps < numberOfItems; ++ps) {
        // Rows stand 153 units apart along x: 0, 153 and 306 for three rows.
        ItemDetails* details = PickerRows::Add(*this, *row, *parent, ps,
                                               Vector3(153.f * static_cast<float>(ps), origin.y, origin.z),
                                               "DanceScrollList");
        if (!details) return;
        if (Text* t = details->text.get()) t->text = std::to_string(ps + 1);
        // With three rows, ps 1 and 2 show the badge and row 0 hides it, whatever state the
        // template had.
        if (Image* badge = details->camera_ad.get()) badge->gameObject().SetActive(ps >= numberOfItems - 2);
        PickerRows::Highlight(*details, ps == selected);
    }
}

void DanceScrollList::deleteAll(int position) {
    // The old rows must go first, since setDance adds a new set under the same parent.
    if (GameObject* parent = SpawnPoint.get()) PickerRows::Clear(parent->transform());
    setDance(position);
}

} // namespace tv
