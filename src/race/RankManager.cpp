#include "race/RankManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Text.h"
#include "race/StuntDetect.h"

namespace tv {

namespace {

struct StuntTotals {
    int drift = 0;
    int jump = 0;
};

/// The race's drift and jump totals, kept class-wide by the stunt detector.
StuntTotals ReadStuntTotals(Engine& e) { return {StuntDetect::drift(e), StuntDetect::jump(e)}; }

} // namespace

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
    if (instance(engine()).get() == this) instance(engine()) = nullptr;
}

void RankManager::Start() {
    isFinished(engine()) = false;
    players.clear();
    standings_.clear();
    lap(engine()) = 1;
}

void RankManager::SetRank(Player player) {
    const auto known = std::find_if(players.begin(), players.end(),
                                    [&](const Player& p) { return p.name == player.name; });
    if (known != players.end()) *known = std::move(player);
    else players.push_back(std::move(player));

    // Two stable passes: the nearer car wins on equal progress, and a full tie keeps the
    // first-report order.
    standings_ = players;
    std::stable_sort(standings_.begin(), standings_.end(), [](const Player& a, const Player& b) {
        return a.distanceToWaypoint < b.distanceToWaypoint;
    });
    std::stable_sort(standings_.begin(), standings_.end(), [](const Player& a, const Player& b) {
        return a.activeWaypointIndex > b.activeWaypointIndex;
    });

    if (isFinished(engine())) return;  // the place is frozen behind the finish screen
    for (std::size_t place = 0; place < standings_.size(); ++place)
        if (standings_[place].tag == kPlayerTag) Write(ranks, "ranks", std::to_string(place + 1));
}

void RankManager::Update() {
    const Shared& race = shared(engine());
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
    Write(placeText, "placeText", Read(userPos, "userPos"));
    Write(placeTime, "placeTime", allTime);
    const StuntTotals stunts = ReadStuntTotals(engine());
    Write(placeJumps, "placeJumps", std::to_string(stunts.jump));
    Write(placeDrifts, "placeDrifts", std::to_string(stunts.drift));
    Write(placeScore, "placeScore", std::to_string(stunts.drift + stunts.jump));
    // The race runs on in slow motion behind the finish screen.
    engine().SetTimeScale(kFinishTimeScale);
    Show(afterFinishScreen, "afterFinishScreen", true);
    Show(RaceUI, "RaceUI", false);
    lap(engine()) = kLapFinishShown;
}

void RankManager::Write(const Ref<Text>& widget, const char* field, const std::string& value) {
    if (Text* text = widget.get()) text->text = value;
    else ReportMissing(field);
}

std::string RankManager::Read(const Ref<Text>& widget, const char* field) {
    if (const Text* text = widget.get()) return text->text;
    ReportMissing(field);
    return {};
}

void RankManager::Show(const Ref<GameObject>& object, const char* field, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
    else ReportMissing(field);
}

void RankManager::ReportMissing(const char* field) {
    if (std::find(missingLogged_.begin(), missingLogged_.end(), field) != missingLogged_.end()) return;
    missingLogged_.emplace_back(field);
    Log::error("RankManager on '" + gameObject().name + "': " + field + " is not set; it is left out");
}

} // namespace tv
