#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "race/RaceResult.h"

namespace tv {

/// Writes the result of a headless race as one JSON object when the finish screen shows,
/// then asks the application to end; a run that ends first writes what it had then, with
/// "finished" false. The file is written after the finish screen's board was read (at most
/// 10 s of wall clock later), with the values of the finish frame; with a records server
/// (`withRecords`) it adds "upload" (its "status" and the "time" T uploaded) and "board"
/// (each row's "place", "name", "time" and "time_text"). Keys: "finished", "place", "time" (the leaderboard's race-time integer,
/// minutes x 60000 + seconds x 1000 + hundredths), "time_text" (as the finish screen shows
/// it), "jumps", "drifts", "score", "sim_seconds" and "cars" (each car's "name", completed
/// "laps", "progress" key, "ai": an opponent rather than the player's car, "lap_times": its
/// completed laps in seconds, and "best_lap", the fastest of them or null).
class RaceResults : public Component {
    TV_COMPONENT(RaceResults, Component)
public:
    static void Reflect(TypeBuilder<RaceResults>& b);

    /// Output path.
    std::string file;
    /// The file has been written.
    bool written = false;
    /// Add the upload and the board read from the records server.
    bool withRecords = false;

    /// Race-time integer of a "mm:ss:hh" board text; -1 when the text is not of that form.
    static int RaceTimeOf(const std::string& timeText);

    void Update() override;
    void OnDestroy() override;

private:
    void Write();

    /// The race as it stood at the last frame, then the finish frame's result.
    RaceResult result_;
    bool bound_ = false;
    bool finished_ = false;
    std::optional<std::chrono::steady_clock::time_point> finishedAt_;
};

} // namespace tv
