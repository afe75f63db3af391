/*
 * Runs the garage's paint list. Start, setSkin and deleteAll all end in Show, which finds the car,
 * refreshes its variants, stores the paint if it was picked, rebuilds the rows and hands the index
 * to AcceptTuning for display. AcceptTuning reads the stored paint back during that last call, so
 * the write has to come before it.
 */
#include "menus/CarColorScrollList.h"

#include <optional>
#include <string>

#include "menus/AcceptTuning.h"
#include "menus/ItemDetails.h"
#include "menus/PickerRows.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/LongPrefs.h"
#include "shell/PaintPrefs.h"
#include "shell/PrefKeys.h"
#include "shell/SceneFlow.h"

namespace tv {

TV_DEFINE_COMPONENT(CarColorScrollList)

void CarColorScrollList::Reflect(TypeBuilder<CarColorScrollList>& b) {
    b.Field("player", &CarColorScrollList::player)
        .Field("bodyParent", &CarColorScrollList::bodyParent)
        .Field("SpawnPointCar", &CarColorScrollList::SpawnPointCar)
        .Field("SpawnPoint", &CarColorScrollList::SpawnPoint)
        .Field("item", &CarColorScrollList::item)
        .Field("content", &CarColorScrollList::content)
        .Field("numberOfItems", &CarColorScrollList::numberOfItems)
        .Field("itemNames", &CarColorScrollList::itemNames)
        .Field("itemImages", &CarColorScrollList::itemImages)
        .Field("itemImagesClicked", &CarColorScrollList::itemImagesClicked)
        .Field("ps", &CarColorScrollList::ps)
        .Field("itemsCars", &CarColorScrollList::itemsCars)
        .Field("deffaultCarArray", &CarColorScrollList::deffaultCarArray)
        .Field("carAndPaintArray", &CarColorScrollList::carAndPaintArray)
        .Method("setSkin", &CarColorScrollList::setSkin)
        .Method("deleteAll", &CarColorScrollList::deleteAll)
        .Method("toGame", &CarColorScrollList::toGame);
}

void CarColorScrollList::Start() {
    const PreferenceStore& prefs = engine().prefs();
    // Of a wider stored value the cast keeps the low 32 bits, so 4294967297 would read as 1.
    const std::string d = std::to_string(static_cast<std::int32_t>(LongPrefs::GetLong(prefs, prefkeys::kSkinDeffault)));
    deffaultCarArray = {d, "0"};
    if (const std::optional<PaintFields> stored = PaintPrefs::Read(prefs)) carAndPaintArray = {stored->car, stored->paint};
    // With no stored paint the array keeps what it held before, perhaps nothing, so its size is
    // checked before each index.
    const std::string car = carAndPaintArray.size() > 0 ? carAndPaintArray[0] : "";
    const std::string paint = carAndPaintArray.size() > 1 ? carAndPaintArray[1] : "";
    const auto key = PaintPrefs::CurrentKey(prefs);
    Show(PaintPrefs::ParseInt(paint, 0, key ? *key : std::string_view("paint choice")), false);
    Log::info("CURENT CAR ID: " + car + ", CURRENT PAINT ID: " + paint);
}

void CarColorScrollList::setSkin(int position) { Show(position, true); }

void CarColorScrollList::Show(int position, bool store) {
    // Looked up on every call, so a garage car replaced since the last pick is the one that gets
    // painted.
    GameObject* car = engine().FindWithTag(tags::kPlayer);
    player = car;
    Transform* found = car ? car->transform().Find("Body") : nullptr;
    bodyParent = found ? &found->gameObject() : nullptr;
    itemsCars.clear();
    if (Transform* body = bodyParent ? &bodyParent->transform() : nullptr)
        for (int i = 0; i < body->childCount(); ++i) itemsCars.emplace_back(&body->GetChild(i)->gameObject());
    if (store) {
        // The pick is filed under the car chosen in the preferences, or the default one, not under
        // the object found by tag.
        const std::int32_t c = engine().prefs().GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault);
        PaintPrefs::Write(engine().prefs(), c, position);
    }
    // A stored paint the car does not have is shown as variant 0 (AcceptTuning logs it).
    const bool known = position >= 0 && position < static_cast<int>(itemsCars.size());
    // With 3 variants, position 3 highlights row 0, yet setColor below still gets 3 and makes its
    // own fallback to 0.
    BuildRows(known ? position : 0);
    // Without an AcceptTuning in the scene the pick is still stored and listed; just the car stays
    // as it is.
    if (auto tuning = engine().FindObjectOfType<AcceptTuning>()) tuning->setColor(position);
}

void CarColorScrollList::BuildRows(int selected) {
    // Unset references go in as null pointers; nothing is checked on this side.
    PickerRows::BuildColumn(*this, {SpawnPoint.get(), item.get(), content.get(), numberOfItems, &itemNames, &itemImages,
                                    &itemImagesClicked},
                            selected, ps, "CarColorScrollList");
}

void CarColorScrollList::deleteAll(int position) {
    // The old rows go before setSkin builds the new ones; the other way round, Clear would take
    // the fresh rows too. Without a SpawnPoint the pick still goes through.
    if (GameObject* parent = SpawnPoint.get()) PickerRows::Clear(parent->transform());
    setSkin(position);
}

void CarColorScrollList::toGame() {
    SceneFlow::LoadThroughLoadingScene(engine(), 2, SceneFlow::kLoadingSceneShortPath);
}

} // namespace tv
