/*
 * Works out a finish time, compares it with the player's stored record, uploads it if needed and
 * builds the board's rows. On the finish screen Start leads through getUserTime to Decide and
 * perhaps Upload, while ShowLeadersLater waits for decided_ before getRaceLeaders reads the board
 * again. The menu goes in through showLeaders and ReadMenuBoard instead. Both paths fill
 * userRaceDataList through AddRecord and set numberOfItems before they call setSkin, which reads
 * both. Database answers arrive in callbacks that hold a Ref to the list and do nothing once it is
 * gone.
 */
#include "records/RaceLeadersScrollList.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/RecordRules.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/SetUserData.h"
#include "shell/PrefKeys.h"
#include "shell/RaceTime.h"

#include <cmath>

namespace tv {

namespace {

constexpr double kBoardDelaySeconds = 1.5;
// A raw board of this many characters or fewer has no records ("null", "{}").
constexpr std::size_t kNoRecordsLength = 9;

const char* StatusName(DbWriteResult::Status status) {
    switch (status) {
    case DbWriteResult::Status::Stored: return "sent";
    case DbWriteResult::Status::NotFaster: return "not_faster";
    case DbWriteResult::Status::Queued: return "queued";
    case DbWriteResult::Status::NoPlayer: return "no_player_id";
    case DbWriteResult::Status::Refused: return "refused";
    }
    // A value outside the listed cases falls out of the switch and counts as refused.
    return "refused";
}

} // namespace

TV_DEFINE_COMPONENT(RaceLeadersScrollList)

void RaceLeadersScrollList::Reflect(TypeBuilder<RaceLeadersScrollList>& b) {
    b.Field("SpawnPoint", &RaceLeadersScrollList::SpawnPoint)
        .Field("item", &RaceLeadersScrollList::item)
        .Field("content", &RaceLeadersScrollList::content)
        .Field("numberOfItems", &RaceLeadersScrollList::numberOfItems)
        .Field("ps", &RaceLeadersScrollList::ps)
        .Field("minutes", &RaceLeadersScrollList::minutes)
        .Field("seconds", &RaceLeadersScrollList::seconds)
        .Field("miliseconds", &RaceLeadersScrollList::miliseconds)
        .Field("myTime", &RaceLeadersScrollList::myTime)
        .Field("place", &RaceLeadersScrollList::place)
        .Field("isMenuLeaders", &RaceLeadersScrollList::isMenuLeaders)
        .Field("uploadStatus", &RaceLeadersScrollList::uploadStatus)
        .Field("boardDone", &RaceLeadersScrollList::boardDone)
        .Method("showLeaders", &RaceLeadersScrollList::showLeaders)
        .Sequence("ShowLeadersLater", &RaceLeadersScrollList::ShowLeadersLater);
}

// Yields null when the engine has no database module. The callers that start a read then finish
// the job themselves, since no callback will come.
Database* RaceLeadersScrollList::FindDatabase() {
    auto* module = engine().GetModule<DatabaseModule>();
    return module ? &module->database() : nullptr;
}

void RaceLeadersScrollList::Start() {
    // Comes before the menu check, so the menu's copy switches persistence off too, and before
    // this component's first read.
    if (Database* db = FindDatabase()) db->SetPersistenceEnabled(false);
    if (isMenuLeaders) return;
    // The race's own finish time when it has published one: the board and the finish agree.
    const RaceTime::Shared& race = RaceTime::finish(engine());
    const FinishTime finishTime = race.finished ? PartsOf(race.time) : FinishTimeAt(time().timeSinceLevelLoad);
    minutes = finishTime.minutes;
    seconds = finishTime.seconds;
    miliseconds = finishTime.miliseconds;
    myTime = finishTime.myTime;
    Log::info(std::to_string(myTime));
    getUserTime();
}

RaceLeadersScrollList::FinishTime RaceLeadersScrollList::FinishTimeAt(double secondsSinceLoad) {
    return PartsOf(RaceTime::FromSceneClock(secondsSinceLoad));
}

RaceLeadersScrollList::FinishTime RaceLeadersScrollList::PartsOf(int raceTime) {
    FinishTime parts{};
    // Integer division drops the remainder, so each part keeps its weight in T and the three add
    // up to it again: 83045 gives 60000, 23000 and 45.
    parts.minutes = raceTime / 60000 * 60000;
    parts.seconds = raceTime % 60000 / 1000 * 1000;
    parts.miliseconds = raceTime % 1000;
    parts.myTime = raceTime;
    return parts;
}

std::string RaceLeadersScrollList::CurrentRace() {
    PreferenceStore& prefs = engine().prefs();
    std::string race = prefs.GetString(prefkeys::kCurrentRaceID);
    // A race reached without the race list (a fresh data folder, --scene 4) is race 1.
    if (race.empty()) {
        race = "1";
        // The default is stored, not just returned, so that other readers of the preference find
        // the same race.
        prefs.SetString(prefkeys::kCurrentRaceID, race);
        Log::info("records: no \"CurrentRaceID\" stored; this race counts as race 1");
    }
    return race;
}

void RaceLeadersScrollList::getUserTime(const std::string&) {
    // The state is reset before the query goes out, so that its answer is not overwritten and the
    // sequence started below cannot pass on an earlier run's decided_.
    userRaceDataList.clear();
    uploadStatus.clear();
    decided_ = false;
    boardDone = false;
    Database* db = FindDatabase();
    const std::string race = CurrentRace();
    if (!db) {
        Log::warning("records: no records database; the time is not uploaded");
        uploadStatus = "no_player_id";
        // With no read there is no answer to wait for; left false, this flag would keep
        // ShowLeadersLater waiting frame after frame without end.
        decided_ = true;
    } else {
        Ref<RaceLeadersScrollList> self(this);
        db->RootReference().Child("RaceTimers 1").Child(race).OrderByChild("Time").GetValueAsync(
            [self](const DbReadResult& board) {
                if (RaceLeadersScrollList* list = self.get()) list->Decide(board);
            });
    }
    StartSequence(ShowLeadersLater(), "ShowLeadersLater");
}

// Settles whether the time is sent. Each path either calls Upload, whose answer sets decided_
// later, or sets decided_ itself. The first record that has a Name and carries the player's ID
// settles it; records after that one are not looked at.
void RaceLeadersScrollList::Decide(const DbReadResult& board) {
    // A failed read uploads without comparing: the server keeps the faster of the two.
    if (!board.completed) return Upload();
    const auto raw = board.snapshot.GetRawJsonValue();
    Log::info(raw.value_or(""));
    if (!raw || raw->size() <= kNoRecordsLength) return Upload();
    const std::string player = engine().prefs().GetString(prefkeys::kUserID);
    for (const DataSnapshot& child : board.snapshot.Children()) {
        if (!child.Child("Name").Exists() || child.Child("ID").Text().value_or("") != player) continue;
        const auto stored = RecordRules::ParseTime(child.Child("Time").Text().value_or(""));
        if (!stored) {
            Log::warning("records: the stored record of " + player + " has no valid Time; uploading");
            return Upload();
        }
        // The comparison is strict: against a stored 83045, a run of 83044 is uploaded and one of
        // 83045 ends as "not_faster".
        if (myTime < *stored) {
            Log::info("Time meno 2 " + std::to_string(*stored));
            return Upload();
        }
        uploadStatus = "not_faster";
        decided_ = true;
        return;
    }
    // Reached when the board has records but none of them is this player's, so a first time is
    // sent without comparing.
    Upload();
}

// Expects a database: its caller, Decide, runs as the answer to a database read. uploadStatus
// stays empty until the write is answered.
void RaceLeadersScrollList::Upload() {
    Database* db = FindDatabase();
    PreferenceStore& prefs = engine().prefs();
    const Text* placeText = place.get();
    Ref<RaceLeadersScrollList> self(this);
    SetUserData(*db).sendUserRaceTime(prefs.GetString(prefkeys::kUserID), prefs.GetString(prefkeys::kUserName),
                                      CurrentRace(), std::to_string(myTime), placeText ? placeText->text : "",
                                      [self](const DbWriteResult& result) {
                                          RaceLeadersScrollList* list = self.get();
                                          if (!list) return;
                                          list->uploadStatus = StatusName(result.status);
                                          // Set whatever the status, refused and queued included,
                                          // so a failed upload does not hold back the board.
                                          list->decided_ = true;
                                      });
}

Sequence RaceLeadersScrollList::ShowLeadersLater() {
    // The delay is a lower bound; the wait below can only lengthen it.
    co_await WaitSeconds{kBoardDelaySeconds};
    // The board follows the upload's answer, so a run that outpaces the wall clock (headless)
    // still reads the board with its own time on it.
    while (!decided_) co_await NextFrame{};
    getRaceLeaders();
}

void RaceLeadersScrollList::getRaceLeaders(const std::string&) {
    userRaceDataList.clear();
    Database* db = FindDatabase();
    if (!db) {
        // Having nothing to read also counts as ended, so code that watches boardDone is not left
        // waiting.
        boardDone = true;
        return;
    }
    Ref<RaceLeadersScrollList> self(this);
    db->RootReference().Child("RaceTimers 1").Child(CurrentRace()).OrderByChild("Time").GetValueAsync(
        [self](const DbReadResult& board) {
            if (RaceLeadersScrollList* list = self.get()) list->ReadBoard(board);
        });
}

void RaceLeadersScrollList::ReadBoard(const DbReadResult& board) {
    // Set before the result is checked, so a failed read ends the wait as well. Such a read
    // returns before setSkin and leaves the rows as they were.
    boardDone = true;
    if (!board.completed) return;
    Log::info(board.snapshot.GetRawJsonValue().value_or(""));
    for (const DataSnapshot& child : board.snapshot.Children()) AddRecord(child);
    // Counted after AddRecord has left out bad records, so the content height matches the rows
    // that get built.
    numberOfItems = static_cast<int>(userRaceDataList.size());
    setSkin();
}

// Appends in the order of the calls, so the order of the query becomes the order of the rows.
void RaceLeadersScrollList::AddRecord(const DataSnapshot& child) {
    const auto name = child.Child("Name").Text();
    Log::info(name.value_or(""));
    if (!name) return;
    const auto time = RecordRules::ParseTime(child.Child("Time").Text().value_or(""));
    // One bad record is left out; the rest of the board stays.
    if (!time) {
        Log::warning("records: board record " + child.Key() + " has no valid Time; left out");
        return;
    }
    userRaceDataList.push_back(UserRaceData{child.Child("ID").Text().value_or(""), *name, RaceTimeText(*time),
                                            child.Child("Place").Text().value_or("")});
}

void RaceLeadersScrollList::ShowContent(bool shown) {
    if (RectTransform* rect = content.get()) rect->gameObject().SetActive(shown);
}

void RaceLeadersScrollList::showLeaders() {
    ShowContent(false);
    Log::info("1");
    userRaceDataList.clear();
    boardDone = false;
    Database* db = FindDatabase();
    // A hand-made result with an empty snapshot sends the case without a database through the same
    // handling as an answer.
    if (!db) return ReadMenuBoard(DbReadResult{false, true, {}, "no records database"});
    Ref<RaceLeadersScrollList> self(this);
    db->RootReference().Child("RaceTimers 1").Child(CurrentRace()).OrderByChild("Time").GetValueAsync(
        [self](const DbReadResult& board) {
            if (RaceLeadersScrollList* list = self.get()) list->ReadMenuBoard(board);
        });
}

void RaceLeadersScrollList::ReadMenuBoard(const DbReadResult& board) {
    boardDone = true;
    // A read that did not complete gives no raw text and so ends in the same branch as an empty
    // board.
    const auto raw = board.completed ? board.snapshot.GetRawJsonValue() : std::nullopt;
    if (board.faulted) Log::info("2");
    if (board.completed) Log::info("3");
    if (raw && raw->size() > kNoRecordsLength) {
        Log::info("5");
        ShowContent(true);
        for (const DataSnapshot& child : board.snapshot.Children()) {
            // Ids are 22 characters; a short one is no player's record: that one is left out.
            if (child.Child("ID").Text().value_or("").size() <= 5) {
                Log::info("7");
                Log::warning("records: board record " + child.Key() + " has an ID of 5 characters or fewer; left out");
                continue;
            }
            Log::info("6");
            AddRecord(child);
        }
        numberOfItems = static_cast<int>(userRaceDataList.size());
        setSkin();
        return;
    }
    Log::info("4");
    userRaceDataList.clear();
    // The count must be zero before setSkin runs: it then destroys the rows of the board shown
    // before, builds none and shrinks the content height to 50.
    numberOfItems = 0;
    setSkin();
    ShowContent(false);
}

std::vector<RaceLeadersItemDetails*> RaceLeadersScrollList::Rows() const {
    return rows_.Details<RaceLeadersItemDetails>();
}

void RaceLeadersScrollList::setSkin(int) {
    // Each row takes 250 units, plus 50 for the whole list: three records give a height of 800.
    if (RectTransform* rect = content.get()) rect->sizeDelta = Vector2(0.f, 250.f * static_cast<float>(numberOfItems) + 50.f);
    // A new build replaces the rows of the last one.
    rows_.Clear(engine());
    GameObject* spawnObject = SpawnPoint.get();
    GameObject* templateRow = item.get();
    // The old rows are already cleared here, so a missing parent or template leaves an empty list
    // instead of an outdated board.
    if (!spawnObject || !templateRow) return;
    Transform* spawn = &spawnObject->transform();
    const Vector3 origin = spawn->localPosition();
    // numberOfItems starts at 3 and is a registered field, so it can exceed the records held; the
    // second bound keeps the index inside the list. Afterwards ps equals the number of rows built.
    for (ps = 0; ps < numberOfItems && ps < static_cast<int>(userRaceDataList.size()); ++ps) {
        // Rows step down by the same 250 used for the height: the first sits at 150, the second at
        // -100, the third at -350.
        const Vector3 local(origin.x, 150.f - 250.f * static_cast<float>(ps), origin.z);
        GameObject& row = rows_.Add(engine(), *templateRow, *spawn, ps, local);
        RaceLeadersItemDetails* details = row.GetComponent<RaceLeadersItemDetails>().get();
        if (!details) continue;
        const UserRaceData& record = userRaceDataList[static_cast<std::size_t>(ps)];
        // The rank is the row's position counted from 1, not the record's stored Place, so a
        // left-out record leaves no gap in the numbering.
        if (Text* rank = details->place.get()) rank->text = std::to_string(ps + 1);
        if (Text* name = details->text.get()) name->text = record.name;
        if (Text* time = details->time.get()) time->text = record.time;
    }
}

} // namespace tv
