/*
 * Builds one row per race and fills in the player's own time and place. Start picks race 1 and
 * calls setSkin, which rebuilds the rows and calls getUserTime for each row that has details. That
 * leads to ShowOwn, either at once with a failed result or later from the database callback.
 * ShowOwn caches what it learns in the preferences and falls back on them when a read fails.
 * deleteAll moves the selection over the existing rows. Row indexes start at 0 and race numbers at
 * 1, so row 2 is race "3".
 */
#include "records/RaceScrollList.h"

#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/RecordRules.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RaceLeadersScrollList.h"
#include "records/UserRaceData.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

// Shown and cached when the player has no record on a race. It is the same text RaceTimeText gives
// for a time of 0.
constexpr const char* kNoTime = "00:00:00";

// Compares the exact text, so "1", "2" and "3" get gold, silver and bronze, while "", "01" and "4"
// stay white.
Color PlaceTint(const std::string& place) {
    if (place == "1") return Color{255.f / 255.f, 215.f / 255.f, 0.f, 1.f};
    if (place == "2") return Color{192.f / 255.f, 192.f / 255.f, 192.f / 255.f, 1.f};
    if (place == "3") return Color{205.f / 255.f, 127.f / 255.f, 50.f / 255.f, 1.f};
    return Color{1.f, 1.f, 1.f, 1.f};
}

// Switches the whole game object that holds the part. An empty reference is ignored, so a row
// template may leave parts out.
template <class T> void Show(const Ref<T>& part, bool shown) {
    if (T* p = part.get()) p->gameObject().SetActive(shown);
}

} // namespace

TV_DEFINE_COMPONENT(RaceScrollList)

void RaceScrollList::Reflect(TypeBuilder<RaceScrollList>& b) {
    // setSkin binds row buttons by the texts "deleteAll" and "openLeaders", so a method name
    // changed here has to change there too.
    b.Field("SpawnPoint", &RaceScrollList::SpawnPoint)
        .Field("item", &RaceScrollList::item)
        .Field("content", &RaceScrollList::content)
        .Field("numberOfItems", &RaceScrollList::numberOfItems)
        .Field("itemNames", &RaceScrollList::itemNames)
        .Field("itemImages", &RaceScrollList::itemImages)
        .Field("ps", &RaceScrollList::ps)
        .Field("afterFinish", &RaceScrollList::afterFinish)
        .Field("raceLeadersScrollList", &RaceScrollList::raceLeadersScrollList)
        .Method("setSkin", &RaceScrollList::setSkin)
        .Method("deleteAll", &RaceScrollList::deleteAll)
        .Method("openLeaders", &RaceScrollList::openLeaders)
        .Method("closeLeaders", &RaceScrollList::closeLeaders);
}

// The stored race "1" and the selected row 0 have to agree, since setSkin itself does not write
// the current race.
void RaceScrollList::Start() {
    engine().prefs().SetString(prefkeys::kCurrentRaceID, "1");
    setSkin(0);
    if (auto* module = engine().GetModule<DatabaseModule>()) module->database().SetPersistenceEnabled(false);
}

std::vector<ItemDetails*> RaceScrollList::Rows() const { return rows_.Details<ItemDetails>(); }

// The background stays visible and only changes between white and black. The parts below it are
// hidden on unselected rows, so only the selected race offers its leaders button.
void RaceScrollList::Select(ItemDetails& row, bool selected) {
    if (Image* background = row.background.get())
        background->color = selected ? Color{1.f, 1.f, 1.f, 1.f} : Color{0.f, 0.f, 0.f, 1.f};
    Show(row.text, selected);
    Show(row.place, selected);
    Show(row.placeText, selected);
    Show(row.leaders, selected);
    Show(row.clickedMap, selected);
    Show(row.time, selected);
    Show(row.timeImg, selected);
}

void RaceScrollList::setSkin(int position) {
    LongPrefs::SetLong(engine().prefs(), prefkeys::kRaceDeffault, position);
    // With 10 races the width becomes 250 * 10 + 180 = 2680.
    if (RectTransform* rect = content.get()) rect->sizeDelta = Vector2(250.f * static_cast<float>(numberOfItems) + 180.f, 0.f);
    // Clearing comes before the check of the references, so a missing spawn point or template
    // leaves an empty list instead of old rows.
    rows_.Clear(engine());
    GameObject* spawnObject = SpawnPoint.get();
    GameObject* templateRow = item.get();
    if (!spawnObject || !templateRow) return;
    Transform& spawn = spawnObject->transform();
    const Vector3 origin = spawn.localPosition();
    // The counter is the public field, so after the loop it equals the number of rows and no
    // longer names one.
    for (ps = 0; ps < numberOfItems; ++ps) {
        // Rows stand 450 apart from 80 on: rows 0, 1 and 2 get x = 80, 530 and 980. The other two
        // coordinates are the spawn point's own.
        const Vector3 local(450.f * static_cast<float>(ps) + 80.f, origin.y, origin.z);
        GameObject& row = rows_.Add(engine(), *templateRow, spawn, ps, local);
        ItemDetails* details = row.GetComponent<ItemDetails>().get();
        if (!details) continue;
        // As shipped, only the first race can be picked.
        if (Button* button = details->button.get(); button && ps == 0)
            button->onClick.AddBinding(*this, "deleteAll", BindingArgument(MethodArg(0)));
        // The binding carries no row index.
        if (Button* leaders = details->leaders.get()) leaders->onClick.AddBinding(*this, "openLeaders");
        const auto index = static_cast<std::size_t>(ps);
        // Names and pictures may be fewer than the rows; a row beyond their end keeps what the
        // template shows.
        if (Text* text = details->text.get(); text && index < itemNames.size()) text->text = itemNames[index];
        if (Image* image = details->image.get(); image && index < itemImages.size()) image->sprite = itemImages[index];
        Select(*details, ps == position);
        // Must follow the adding of the row, because ShowOwn can run inside this call and looks
        // the row up by its index.
        getUserTime(std::to_string(ps + 1));
    }
}

// Position 2 stores race "3". A position with no row still gets stored and leaves every row
// unselected. Times are not read again; they stay in the rows while hidden.
void RaceScrollList::deleteAll(int position) {
    engine().prefs().SetString(prefkeys::kCurrentRaceID, std::to_string(position + 1));
    const auto rows = Rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (Text* text = rows[k]->text.get(); text && k < itemNames.size()) text->text = itemNames[k];
        if (Image* image = rows[k]->image.get(); image && k < itemImages.size()) image->sprite = itemImages[k];
        Select(*rows[k], static_cast<int>(k) == position);
    }
}

// Panel and board are checked separately, so either one works without the other.
void RaceScrollList::openLeaders() {
    if (GameObject* panel = afterFinish.get()) panel->SetActive(true);
    if (RaceLeadersScrollList* board = raceLeadersScrollList.get()) board->showLeaders();
}

void RaceScrollList::closeLeaders() {
    if (GameObject* panel = afterFinish.get()) panel->SetActive(false);
}

void RaceScrollList::getUserTime(const std::string& raceID) {
    // RaceNumberOf gives 0 for a text that is not a race, which becomes row -1 and ends the call
    // before any read.
    const int row = RaceNumberOf(raceID) - 1;
    if (row < 0) return;
    auto* module = engine().GetModule<DatabaseModule>();
    if (!module) {
        ShowOwn(row, DbReadResult{false, true, {}, "no records database"});
        return;
    }
    const std::string player = engine().prefs().GetString(prefkeys::kUserID);
    // Without a usable player id nothing is asked; the rows show their cached texts, and the
    // first row says why, once.
    if (player.empty() || DbPath::KeyProblem(player)) {
        if (row == 0) Log::warning("records: no usable \"UserID\"; the race list shows its cached times");
        ShowOwn(row, DbReadResult{false, true, {}, "no player id"});
        return;
    }
    // The answer may arrive after the list is gone, so the callback holds a checked reference. It
    // keeps the row's index and not its pointer, because setSkin may have replaced the rows by
    // then.
    Ref<RaceScrollList> self(this);
    module->database().RootReference().Child("RaceTimers 1").Child(raceID).Child(player).GetValueAsync(
        [self, row](const DbReadResult& own) {
            if (RaceScrollList* list = self.get()) list->ShowOwn(row, own);
        });
}

// Handles three outcomes: a failed read shows the cached texts, an absent record shows the zero
// time, and a valid record updates both the row and the cache.
void RaceScrollList::ShowOwn(int row, const DbReadResult& own) {
    const auto rows = Rows();
    // The list may have been rebuilt with fewer rows since the read began.
    if (row >= static_cast<int>(rows.size())) return;
    ItemDetails& details = *rows[static_cast<std::size_t>(row)];
    PreferenceStore& prefs = engine().prefs();
    const std::string timeKey = prefkeys::RaceTimeKey(row);
    const std::string placeKey = prefkeys::RaceTimePlaceKey(row);
    if (!own.completed) {
        if (Text* time = details.time.get()) time->text = prefs.GetString(timeKey);
        if (Text* place = details.placeText.get()) place->text = prefs.GetString(placeKey);
        return;
    }
    const auto raw = own.snapshot.GetRawJsonValue();
    Log::info(raw.value_or(""));
    Log::info(own.snapshot.Child("Time").Text().value_or(""));
    if (!raw || *raw == "Null") {
        if (Text* time = details.time.get()) time->text = kNoTime;
        prefs.SetString(timeKey, kNoTime);
        return;
    }
    // The text is parsed before anything is written, so a malformed time changes neither the row
    // nor the cached values.
    const auto value = RecordRules::ParseTime(own.snapshot.Child("Time").Text().value_or(""));
    if (!value) {
        Log::warning("records: own record on race " + std::to_string(row + 1) + " has no valid Time; row left as it was");
        return;
    }
    // The cache holds the finished text, so the fallback above can show it without parsing. A time
    // of 83045 is stored as "01:23:45".
    const std::string timeText = RaceTimeText(*value);
    // A record without a place gives an empty text, which clears the label and tints the image
    // white.
    const std::string placeText = own.snapshot.Child("Place").Text().value_or("");
    if (Text* time = details.time.get()) time->text = timeText;
    if (Text* place = details.placeText.get()) place->text = placeText;
    if (Image* place = details.place.get()) place->color = PlaceTint(placeText);
    prefs.SetString(timeKey, timeText);
    prefs.SetString(placeKey, placeText);
}

} // namespace tv
