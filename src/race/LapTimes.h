#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Text;
class TrackPoint;

/// Every racing car's lap times, timed on the race clock (from "GO") as its tracker counts
/// its laps: the player's current lap and best lap on the race screen, and on the finish
/// screen a table of all cars, finishers first by their time, then the others by how far
/// they are, each with its best lap. A scene component of the race.
class LapTimes : public Component {
    TV_COMPONENT(LapTimes, Component)
public:
    static void Reflect(TypeBuilder<LapTimes>& b);

    /// Laps in a race.
    static constexpr int kRaceLaps = 2;

    /// One car's record.
    struct Car {
        Ref<TrackPoint> tracker;
        std::string name;
        bool player = false;
        /// Each completed lap's time, seconds (the first from "GO").
        std::vector<float> laps;
        /// Race clock at the start of the current lap, seconds.
        float lapStart = 0.f;
        /// Race clock when its last race lap was done, seconds; -1 while racing.
        float finish = -1.f;
        /// The fastest of `laps`, seconds; -1 before the first lap is done.
        float Best() const;
    };

    /// Game seconds from the scene's load to "GO", when the race clock starts (>= 0).
    float clockDelay = 5.f;
    /// Race screen: the player's running lap time and best lap ("LAP 00:42:17", "BEST --").
    Ref<Text> currentLap;
    Ref<Text> bestLap;
    /// Finish screen table, one entry per row from the top: place, name, total time (or the
    /// lap and share of it for a car still racing), best lap.
    std::vector<Ref<Text>> rowPlaces;
    std::vector<Ref<Text>> rowNames;
    std::vector<Ref<Text>> rowTimes;
    std::vector<Ref<Text>> rowBests;

    /// Seconds as the race clock shows them, "mm:ss:hh"; negative reads as 0.
    static std::string Format(float seconds);
    /// The race clock now, seconds (negative before "GO").
    float RaceClock() const;
    const std::vector<Car>& cars() const { return cars_; }
    /// The car of that name, or null.
    const Car* Find(const std::string& name) const;
    /// The cars in finishing order: finishers by time, then the others as the rank manager
    /// ranks them.
    std::vector<const Car*> Order() const;

    void Update() override;

private:
    void Bind();
    void Count(Car& car, float clock);
    void ShowHud(float clock);
    void ShowTable() const;
    std::vector<Car> cars_;
};

} // namespace tv
