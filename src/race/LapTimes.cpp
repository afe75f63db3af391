/*
 * Turns the lap counters of the track points into lap times, all measured on one race clock. Each
 * Update binds the cars if none are known yet, records newly completed laps, and refreshes the
 * player's readout; once the race is finished it also rewrites the results table. The records in
 * cars_ are the shared state: Count is what changes them after binding, while the display methods
 * and Order only read them. Names link a record to the rank manager's standings, so they have to
 * match there.
 */
#include "race/LapTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Text.h"
#include "race/RankManager.h"
#include "race/TrackPoint.h"

namespace tv {

TV_DEFINE_COMPONENT(LapTimes)

void LapTimes::Reflect(TypeBuilder<LapTimes>& b) {
    b.Field("clockDelay", &LapTimes::clockDelay)
        .Field("currentLap", &LapTimes::currentLap)
        .Field("bestLap", &LapTimes::bestLap)
        .Field("rowPlaces", &LapTimes::rowPlaces)
        .Field("rowNames", &LapTimes::rowNames)
        .Field("rowTimes", &LapTimes::rowTimes)
        .Field("rowBests", &LapTimes::rowBests);
}

float LapTimes::Car::Best() const { return laps.empty() ? -1.f : *std::min_element(laps.begin(), laps.end()); }

std::string LapTimes::Format(float seconds) {
    // Rounds to whole hundredths before splitting, so a carry reaches the minutes: 59.999 becomes
    // 6000 and prints 01:00:00, not 00:60:00. In the same way 75.25 becomes 7525 and prints
    // 01:15:25.
    const long hundredths = std::lround(std::max(0.f, seconds) * 100.f);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

float LapTimes::RaceClock() const { return static_cast<float>(time().timeSinceLevelLoad) - clockDelay; }

// The pointer refers into cars_, which is only added to while it is empty, so it stays valid once
// the cars are bound.
const LapTimes::Car* LapTimes::Find(const std::string& name) const {
    for (const Car& c : cars_)
        if (c.name == name) return &c;
    return nullptr;
}

// Called while cars_ is empty, so the first search that finds trackers fixes the list, and
// trackers added later are not picked up.
void LapTimes::Bind() {
    for (const Ref<TrackPoint>& t : engine().FindObjectsOfType<TrackPoint>()) {
        Car car;
        car.tracker = t;
        car.name = t->gameObject().name;
        car.player = t->gameObject().tag() == RankManager::kPlayerTag;
        cars_.push_back(std::move(car));
    }
}

void LapTimes::Count(Car& car, float clock) {
    const TrackPoint* t = car.tracker.get();
    if (!t) return;
    // The counter names the lap being driven, so a value of 2 means one lap is complete.
    const int done = t->lapCounter - 1;
    while (static_cast<int>(car.laps.size()) < done) {
        const float lap = clock - car.lapStart;
        car.laps.push_back(lap);
        // The next lap starts where this one ended, so the recorded laps add up to the race clock.
        car.lapStart = clock;
        Log::debug("lap: " + car.name + " lap " + std::to_string(car.laps.size()) + " " + Format(lap));
        // Tests for equality, so laps driven after the race distance leave the finish time
        // unchanged.
        if (static_cast<int>(car.laps.size()) == kRaceLaps) car.finish = clock;
    }
}

std::vector<const LapTimes::Car*> LapTimes::Order() const {
    std::vector<const Car*> order;
    for (const Car& c : cars_) order.push_back(&c);
    // Racing cars as the rank manager ranks them; a car it has not heard of goes last.
    const RankManager* rm = RankManager::instance(engine()).get();
    auto rank = [rm](const Car* c) {
        if (rm) {
            const auto& standings = rm->standings();
            for (std::size_t i = 0; i < standings.size(); ++i)
                if (standings[i].name == c->name) return static_cast<int>(i);
        }
        // A value far beyond any real standings index, which sorts unknown cars behind the ranked
        // ones.
        return 1 << 20;
    };
    // Finishers precede racing cars whatever their rank. Stability keeps cars with equal keys in
    // binding order, so rows do not swap between frames.
    std::stable_sort(order.begin(), order.end(), [&](const Car* a, const Car* b) {
        const bool fa = a->finish >= 0.f, fb = b->finish >= 0.f;
        if (fa != fb) return fa;
        if (fa) return a->finish < b->finish;
        return rank(a) < rank(b);
    });
    return order;
}

void LapTimes::ShowHud(float clock) {
    for (const Car& c : cars_) {
        if (!c.player) continue;
        // A set finish time implies at least one recorded lap, so back() is valid here. It keeps
        // the readout on the last lap instead of letting it run on.
        if (Text* t = currentLap.get()) t->SetText("LAP " + Format(c.finish >= 0.f ? c.laps.back() : clock - c.lapStart));
        if (Text* t = bestLap.get()) t->SetText("BEST " + (c.laps.empty() ? std::string("--:--:--") : Format(c.Best())));
    }
}

void LapTimes::ShowTable() const {
    const std::vector<const Car*> order = Order();
    // Columns may differ in length or have unset cells, and both are skipped.
    auto put = [](const std::vector<Ref<Text>>& column, std::size_t row, const std::string& value) {
        if (row < column.size())
            if (Text* t = column[row].get()) t->SetText(value);
    };
    // Runs to the longest column, and rows beyond the last car are blanked so they show no
    // leftover text.
    for (std::size_t i = 0; i < std::max({rowPlaces.size(), rowNames.size(), rowTimes.size(), rowBests.size()}); ++i) {
        if (i >= order.size()) {
            for (const auto* column : {&rowPlaces, &rowNames, &rowTimes, &rowBests}) put(*column, i, "");
            continue;
        }
        const Car& c = *order[i];
        put(rowPlaces, i, std::to_string(i + 1));
        put(rowNames, i, c.player ? c.name + " (you)" : c.name);
        std::string time;
        if (c.finish >= 0.f) {
            time = Format(c.finish);
        } else {
            // Still racing: which lap, and how far round it.
            const TrackPoint* t = c.tracker.get();
            const int index = t ? t->activeWaypointIndex : 0;
            // The extra 1 in the divisor keeps the last point of a lap below 100%: over a span of
            // ten points it shows 90%. The clamp covers indices outside the lap's range.
            const float share = std::clamp(static_cast<float>(index - TrackPoint::kLapStartIndex) /
                                               static_cast<float>(TrackPoint::kLapEndIndex - TrackPoint::kLapStartIndex + 1),
                                           0.f, 1.f);
            time = "LAP " + std::to_string(static_cast<int>(c.laps.size()) + 1) + " " +
                   std::to_string(static_cast<int>(share * 100.f)) + "%";
        }
        put(rowTimes, i, time);
        put(rowBests, i, "BEST " + (c.laps.empty() ? std::string("--:--:--") : Format(c.Best())));
    }
}

void LapTimes::Update() {
    if (cars_.empty()) Bind();
    const float clock = RaceClock();
    // Counting comes before both displays, so a lap completed in this frame is shown in the same
    // frame.
    for (Car& c : cars_) Count(c, clock);
    ShowHud(clock);
    if (RankManager::isFinished(engine())) ShowTable();
}

} // namespace tv
