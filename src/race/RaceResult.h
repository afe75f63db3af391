#pragma once

#include <string>
#include <vector>

namespace tv {

/// The outcome of a race as the race itself knows it: made by the rank manager at the
/// finish frame (and, for a race still running, as it stands), read by the finish screen,
/// the headless results and the records.
struct RaceResult {
    struct Car {
        /// The car object's name ("TrophyTruck", "Teshka AI3").
        std::string name;
        /// An opponent rather than the player's car.
        bool ai = false;
        /// Completed laps, >= 0.
        int laps = 0;
        /// Progress key: lap counter x 100 + segment index.
        int progress = 0;
    };

    /// The player's car has done its laps.
    bool finished = false;
    /// The player's place, 1 = first; 0 when it was never ranked.
    int place = 0;
    /// Race time T, minutes x 60000 + seconds x 1000 + hundredths (RaceTime); 0 until the
    /// finish.
    int time = 0;
    /// The finish time as the finish screen shows it ("mm:ss:hh"); empty until the finish.
    std::string timeText;
    /// Stunt totals of the race: jump and drift metres, and their sum, the score.
    int jumps = 0;
    int drifts = 0;
    int score = 0;
    /// Scene clock when the result was made, seconds.
    double sceneSeconds = 0.0;
    /// Every racing car, in the order they were first seen.
    std::vector<Car> cars;
};

} // namespace tv
