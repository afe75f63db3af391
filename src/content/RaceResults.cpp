/*
 * Samples the race each frame until RankManager has a result, then keeps that result unchanged
 * while it waits for the leaderboard. Update then calls Write and asks the engine to quit. If the
 * component is destroyed before that, OnDestroy writes the last sample instead. The written flag
 * limits both paths to a single attempt.
 */
#include "content/RaceResults.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/ReflectionBuilder.h"
#include "race/LapTimes.h"
#include "race/RankManager.h"
#include "records/RaceLeadersScrollList.h"

namespace tv {

TV_DEFINE_COMPONENT(RaceResults)

void RaceResults::Reflect(TypeBuilder<RaceResults>& b) {
    b.Field("file", &RaceResults::file).Field("written", &RaceResults::written);
}

int RaceResults::RaceTimeOf(const std::string& timeText) {
    int m = 0, s = 0, h = 0;
    char end = 0;
    // The extra %c detects trailing text: "01:23:45" converts three items and gives 60000 + 23000
    // + 45 = 83045, while "01:23:45x" converts four and gives -1. Hundredths are added as they
    // are, not turned into milliseconds.
    if (std::sscanf(timeText.c_str(), "%d:%d:%d%c", &m, &s, &h, &end) != 3) return -1;
    if (m < 0 || s < 0 || s > 59 || h < 0 || h > 99) return -1;
    return m * 60000 + s * 1000 + h;
}

void RaceResults::Update() {
    if (written) return;
    RankManager* ranks = RankManager::instance(engine()).get();
    if (!finished_) {
        if (!ranks) return;
        // From here on there is a race to report; without this mark OnDestroy writes nothing.
        bound_ = true;
        if (const RaceResult* finish = ranks->result()) {
            result_ = *finish;
            finished_ = true;
            finishedAt_ = std::chrono::steady_clock::now();
        } else {
            // Refreshing the copy every frame gives OnDestroy recent values without having to ask
            // RankManager during teardown.
            ranks->FillResult(result_);
            return;
        }
    }
    // The upload and the board (1.5 s of game time later, then over the network) finish
    // before the run ends; the results stay those of the finish frame. The wait is on the
    // wall clock, at most 10 s.
    const auto boards = engine().FindObjectsOfType<RaceLeadersScrollList>();
    // A scene without a leaderboard counts as done, so its results are written in the finish frame
    // itself.
    const bool boardDone = boards.empty() || boards.front()->boardDone;
    if (!boardDone && std::chrono::steady_clock::now() - *finishedAt_ < std::chrono::seconds(10)) return;
    if (!boardDone) Log::warning("results: no board from the records store within 10 s");
    Write();
    engine().RequestQuit();
}

void RaceResults::OnDestroy() {
    if (!written && bound_) Write();
}

void RaceResults::Write() {
    written = true;  // one attempt: a failed write is reported, not retried every frame
    nlohmann::ordered_json out;
    const RaceResult& r = result_;
    out["finished"] = r.finished;
    out["place"] = r.place;
    // A negative time is written as 0.
    out["time"] = std::max(r.time, 0);
    out["time_text"] = r.timeText;
    out["jumps"] = r.jumps;
    out["drifts"] = r.drifts;
    out["score"] = r.score;
    out["sim_seconds"] = r.sceneSeconds;
    nlohmann::ordered_json cars = nlohmann::ordered_json::array();
    const Ref<LapTimes> laps = engine().FindObjectOfType<LapTimes>();
    for (const RaceResult::Car& row : r.cars) {
        nlohmann::ordered_json car = {{"name", row.name}, {"laps", row.laps}, {"progress", row.progress}, {"ai", row.ai}};
        // Each completed lap in seconds, to the hundredth the race clock shows.
        nlohmann::ordered_json times = nlohmann::ordered_json::array();
        // Lap times are matched to cars by name. A car without a match still gets its row, with an
        // empty "lap_times" and a null "best_lap".
        const LapTimes::Car* timed = laps ? laps->Find(row.name) : nullptr;
        if (timed)
            for (float t : timed->laps) times.push_back(std::round(static_cast<double>(t) * 100.0) / 100.0);
        car["lap_times"] = std::move(times);
        // Rounding goes through whole hundredths: 83.456 becomes 8346, then 83.46. A negative Best
        // gives null.
        if (timed && timed->Best() >= 0.f) car["best_lap"] = std::round(static_cast<double>(timed->Best()) * 100.0) / 100.0;
        else car["best_lap"] = nullptr;
        cars.push_back(std::move(car));
    }
    out["cars"] = std::move(cars);
    if (withRecords) {
        const auto boards = engine().FindObjectsOfType<RaceLeadersScrollList>();
        const RaceLeadersScrollList* list = boards.empty() ? nullptr : boards.front().get();
        nlohmann::ordered_json upload;
        // "queued" stands in when there is no list or its status is still empty.
        upload["status"] = list && !list->uploadStatus.empty() ? list->uploadStatus : std::string("queued");
        upload["time"] = list ? list->myTime : 0;
        out["upload"] = std::move(upload);
        nlohmann::ordered_json board = nlohmann::ordered_json::array();
        // After a timeout the board is written as an empty array, so the key is present whenever
        // withRecords is set.
        if (list && list->boardDone) {
            for (std::size_t i = 0; i < list->userRaceDataList.size(); ++i) {
                const auto& record = list->userRaceDataList[i];
                board.push_back({{"place", i + 1}, {"name", record.name}, {"time", RaceTimeOf(record.time)},
                                 {"time_text", record.time}});
            }
        }
        out["board"] = std::move(board);
    }
    std::string error;
    if (!OutputFile::WriteWhole(file, out.dump(2) + "\n", error)) {
        Log::error("results: " + error);
        engine().RequestQuit(1);
        return;
    }
    Log::info("results: " + file + (finished_ ? " (finished)" : " (not finished)"));
}

} // namespace tv
