/*
 * Keeps the running order of the cars and turns the end of the player's race into a stored result
 * and a finish screen. Reports come in through SetRank, which sorts them afresh into standings_;
 * Update polls the engine-wide lap number and calls Finish when it reads kLapFinishPending. Finish
 * gathers its figures through FillResult, which can also be called from outside for a view of the
 * race in progress. Lap and finished flag live in the engine's shared state rather than in the
 * component, so Start has to set them back for each race.
 */
#include "race/RankManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Text.h"
#include "race/StuntDetect.h"
#include "race/TrackPoint.h"
#include "shell/RaceTime.h"

namespace tv {


TV_DEFINE_COMPONENT(RankManager)

RankManager::Shared& RankManager::shared(Engine& engine) { return engine.shared().Get<Shared>(); }

void RankManager::Reflect(TypeBuilder<RankManager>& b) {
    b.Field("ranks", &RankManager::ranks)
        .Field("lapCounter", &RankManager::lapCounter)
        .Field("players", &RankManager::players)
        .Field("afterFinishScreen", &RankManager::afterFinishScreen)
        .Field("RaceUI", &RankManager::RaceUI)
        .Field("userPos", &RankManager::userPos)
        .Field("userTimeMin", &RankManager::userTimeMin)
        .Field("userTimeSec", &RankManager::userTimeSec)
        .Field("userTimeMil", &RankManager::userTimeMil)
        .Field("placeText", &RankManager::placeText)
        .Field("placeTime", &RankManager::placeTime)
        .Field("placeJumps", &RankManager::placeJumps)
        .Field("placeDrifts", &RankManager::placeDrifts)
        .Field("placeScore", &RankManager::placeScore)
        .Field("allTime", &RankManager::allTime);
}

void RankManager::Awake() { instance(engine()) = this; }

void RankManager::OnDestroy() {
    // A newer manager may already have taken the slot, and clearing it then would leave that
    // manager unreachable.
    if (instance(engine()).get() == this) instance(engine()) = nullptr;
}

void RankManager::Start() {
    result_ = RaceResult{};
    isFinished(engine()) = false;
    players.clear();
    standings_.clear();
    lap(engine()) = 1;
}

// The name is the key, so cars that race together need distinct names or they overwrite each
// other's record.
void RankManager::SetRank(Player player) {
    const auto known = std::find_if(players.begin(), players.end(),
                                    [&](const Player& p) { return p.name == player.name; });
    if (known != players.end()) *known = std::move(player);
    else players.push_back(std::move(player));

    // Two stable passes: the nearer car wins on equal progress, and a full tie keeps the
    // first-report order.
    standings_ = players;
    // The second sort decides and the first survives only inside its ties. With A at waypoint 7,
    // distance 20, B at 7, distance 12, and C at 8, distance 40, the first pass gives B, A, C and
    // the second C, B, A.
    std::stable_sort(standings_.begin(), standings_.end(), [](const Player& a, const Player& b) {
        return a.distanceToWaypoint < b.distanceToWaypoint;
    });
    std::stable_sort(standings_.begin(), standings_.end(), [](const Player& a, const Player& b) {
        return a.activeWaypointIndex > b.activeWaypointIndex;
    });

    // The sorting above still runs after the finish, so standings() goes on changing while the
    // text stands still.
    if (isFinished(engine())) return;  // the place is frozen behind the finish screen
    for (std::size_t place = 0; place < standings_.size(); ++place)
        if (standings_[place].tag == kPlayerTag) Write(ranks, "ranks", std::to_string(place + 1));
}

void RankManager::Update() {
    const Shared& race = shared(engine());
    // kLapFinishShown (200) matches neither branch, so after the finish the counter keeps its last
    // text and Finish is not run again.
    if (race.lap <= kLastShownLap) {
        Write(lapCounter, "lapCounter", std::to_string(race.lap));
    } else if (race.lap == kLapFinishPending && !race.isFinished) {
        Finish();
    }
}

void RankManager::Finish() {
    isFinished(engine()) = true;
    const std::string minutes = Read(userTimeMin, "userTimeMin");
    const std::string seconds = Read(userTimeSec, "userTimeSec");
    const std::string hundredths = Read(userTimeMil, "userTimeMil");
    allTime = minutes + ":" + seconds + ":" + hundredths;
    // FillResult resets finished, time and timeText, so these are set only after it; the time is
    // also derived from the sceneSeconds it fills in.
    FillResult(result_);
    result_.finished = true;
    result_.time = RaceTime::FromSceneClock(result_.sceneSeconds);
    result_.timeText = allTime;
    RaceTime::Shared& published = RaceTime::finish(engine());
    published.finished = true;
    published.time = result_.time;
    // The finish screen's place is the race screen's place text as it stood (the result
    // keeps the place as a number).
    Write(placeText, "placeText", Read(userPos, "userPos"));
    Write(placeTime, "placeTime", result_.timeText);
    Write(placeJumps, "placeJumps", std::to_string(result_.jumps));
    Write(placeDrifts, "placeDrifts", std::to_string(result_.drifts));
    Write(placeScore, "placeScore", std::to_string(result_.score));
    // The race runs on in slow motion behind the finish screen.
    engine().SetTimeScale(kFinishTimeScale);
    Show(afterFinishScreen, "afterFinishScreen", true);
    Show(RaceUI, "RaceUI", false);
    lap(engine()) = kLapFinishShown;
}

// Agrees with the loop in SetRank: should several cars carry the player tag, the last of them in
// the order counts in both.
int RankManager::PlayerPlace() const {
    int place = 0;
    for (std::size_t i = 0; i < standings_.size(); ++i)
        if (standings_[i].tag == kPlayerTag) place = static_cast<int>(i) + 1;
    return place;
}

void RankManager::FillResult(RaceResult& into) {
    // The search runs once, so a car that appears after the first call gets no row. trackers_ and
    // carRows_ are filled together and must stay matched by index.
    if (!trackersFound_) {
        trackersFound_ = true;
        for (const Ref<TrackPoint>& t : engine().FindObjectsOfType<TrackPoint>()) {
            trackers_.push_back(t);
            RaceResult::Car row;
            row.name = t->gameObject().name;
            row.ai = t->gameObject().tag() != kPlayerTag;
            carRows_.push_back(std::move(row));
        }
    }
    // A car whose tracker is gone keeps the laps it had.
    for (std::size_t i = 0; i < trackers_.size(); ++i) {
        if (const TrackPoint* t = trackers_[i].get()) {
            carRows_[i].laps = t->lapCounter - 1;
            // Folds lap and waypoint into one sortable number: lap 2 at waypoint 5 gives 205. A
            // higher lap outranks a lower one as long as waypoint indices stay below 100.
            carRows_[i].progress = t->lapCounter * 100 + t->activeWaypointIndex;
        }
    }
    into.finished = false;
    into.place = PlayerPlace();
    into.time = 0;
    into.timeText.clear();
    into.jumps = StuntDetect::jump(engine());
    into.drifts = StuntDetect::drift(engine());
    into.score = into.drifts + into.jumps;
    into.sceneSeconds = time().timeSinceLevelLoad;
    into.cars = carRows_;
}

void RankManager::Write(const Ref<Text>& widget, const char* field, const std::string& value) {
    if (Text* text = widget.get()) text->text = value;
    else ReportMissing(field);
}

// An unset widget reads as empty text, so with all three clock fields unset allTime becomes "::".
std::string RankManager::Read(const Ref<Text>& widget, const char* field) {
    if (const Text* text = widget.get()) return text->text;
    ReportMissing(field);
    return {};
}

void RankManager::Show(const Ref<GameObject>& object, const char* field, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
    else ReportMissing(field);
}

// Update writes the lap counter every frame, so without this memory one unset field would fill the
// log.
void RankManager::ReportMissing(const char* field) {
    if (std::find(missingLogged_.begin(), missingLogged_.end(), field) != missingLogged_.end()) return;
    missingLogged_.emplace_back(field);
    Log::error("RankManager on '" + gameObject().name + "': " + field + " is not set; it is left out");
}

} // namespace tv
