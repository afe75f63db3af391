#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace tv {

class Engine;
class GameObject;
class Text;

/// The race's own widgets on top of the race screen: the place and lap counter, the race
/// clock (minutes, seconds, hundredths), the stunt text and score, and the finish screen
/// (its own canvas, hidden until the finish) with place, time, jumps, drifts and score, a
/// control to race again and a table of every car's place, time and best lap. Under the
/// clock the player's lap time and best lap. Built after the race screen, whose pause controller it uses.
/// Layout in reference pixels of a 1920 x 1080 screen.
class RaceStatusScreen {
public:
    struct Widgets {
        Ref<Text> place;
        Ref<Text> lap;
        Ref<Text> clockMin;
        Ref<Text> clockSec;
        Ref<Text> clockMil;
        /// The player's running lap time and best lap, under the clock.
        Ref<Text> lapTime;
        Ref<Text> bestLap;
        Ref<Text> stunt;
        Ref<Text> score;
        Ref<GameObject> finishScreen;
        Ref<Text> finishPlace;
        Ref<Text> finishTime;
        Ref<Text> finishJumps;
        Ref<Text> finishDrifts;
        Ref<Text> finishScore;
        /// The finish screen's table of every car, one entry per row from the top.
        std::vector<Ref<Text>> resultPlaces;
        std::vector<Ref<Text>> resultNames;
        std::vector<Ref<Text>> resultTimes;
        std::vector<Ref<Text>> resultBests;
    };
    /// Rows of the finish screen's table.
    static constexpr int kResultRows = 8;

    /// `race` adds the place, lap, clock and finish screen; without it (free ride) only the
    /// stunt widgets are built. The stunt widgets are handed to the scene's HUD.
    static Widgets Build(Engine& engine, GameObject& canvasGame, bool race);
};

} // namespace tv
