/*
 * Lets the player pick a garage car and keeps the choice in the preferences. Start selects the
 * stored car through setSkin, which stores the index, replaces the car on the stand and builds the
 * rows. A row button calls deleteAll, which clears the rows and goes through setSkin again, so the
 * stored index, the car and the highlighted row change together.
 */
#include "menus/SkinScrollList.h"

#include <string>

#include "menus/AcceptTuning.h"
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
#include "shell/SceneFlow.h"

namespace tv {

TV_DEFINE_COMPONENT(SkinScrollList)

void SkinScrollList::Reflect(TypeBuilder<SkinScrollList>& b) {
    b.Field("player", &SkinScrollList::player)
        .Field("bodyParent", &SkinScrollList::bodyParent)
        .Field("SpawnPointCar", &SkinScrollList::SpawnPointCar)
        .Field("SpawnPoint", &SkinScrollList::SpawnPoint)
        .Field("item", &SkinScrollList::item)
        .Field("content", &SkinScrollList::content)
        .Field("numberOfItems", &SkinScrollList::numberOfItems)
        .Field("itemNames", &SkinScrollList::itemNames)
        .Field("itemImages", &SkinScrollList::itemImages)
        .Field("itemImagesClicked", &SkinScrollList::itemImagesClicked)
        .Field("ps", &SkinScrollList::ps)
        .Field("currentCar", &SkinScrollList::currentCar)
        .Method("setSkin", &SkinScrollList::setSkin)
        .Method("deleteAll", &SkinScrollList::deleteAll)
        .Method("toGame", &SkinScrollList::toGame);
}

void SkinScrollList::Start() {
    setSkin(static_cast<int>(static_cast<std::int32_t>(LongPrefs::GetLong(engine().prefs(), prefkeys::kSkinDeffault))));
}

void SkinScrollList::setSkin(int position) {
    // The range is tested before the template is read, so a bad index never reaches the list.
    if (position < 0 || position >= static_cast<int>(itemsCars.size()) || !itemsCars[position]) {
        Log::error("SkinScrollList: car " + std::to_string(position) + " is not in the list of " +
                   std::to_string(itemsCars.size()) + " cars; picking car 0");
        position = 0;
        // With no car 0 either, nothing is stored and the car on the stand stays.
        if (itemsCars.empty() || !itemsCars[0]) return;
    }
    PreferenceStore& prefs = engine().prefs();
    // Written after the fallback, so a bad stored index is replaced by 0. The paint tab reads this
    // key, Start the other.
    prefs.SetInt(prefkeys::kPlayerCar, position);
    LongPrefs::SetLong(prefs, prefkeys::kSkinDeffault, position);

    if (GameObject* old = currentCar.get()) engine().Destroy(*old);
    // Without a stand the car is placed at the world origin.
    Transform* stand = SpawnPointCar ? &SpawnPointCar->transform() : nullptr;
    GameObject& car = engine().Instantiate(*itemsCars[position], stand ? stand->position() : Vector3(0.f),
                                           kQuatIdentity);
    currentCar = &car;
    player = &car;
    Transform* body = car.transform().Find("Body");
    // Set to null when there is no Body, so it does not keep pointing into the old car.
    bodyParent = body ? &body->gameObject() : nullptr;
    if (auto tuning = car.GetComponent<AcceptTuning>()) tuning->carPositionInList = position;
    BuildRows(position);
}

void SkinScrollList::BuildRows(int selected) {
    PickerRows::BuildColumn(*this, {SpawnPoint.get(), item.get(), content.get(), numberOfItems, &itemNames, &itemImages,
                                    &itemImagesClicked},
                            selected, ps, "SkinScrollList");
}

// The rows must go first: setSkin only adds rows, and a Clear after it would take the new ones as
// well.
void SkinScrollList::deleteAll(int position) {
    if (GameObject* parent = SpawnPoint.get()) PickerRows::Clear(parent->transform());
    setSkin(position);
}

void SkinScrollList::toGame() { SceneFlow::LoadThroughLoadingScene(engine(), 3, SceneFlow::kLoadingSceneShortPath); }

} // namespace tv
