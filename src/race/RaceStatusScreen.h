#pragma once

#include "platform/core/Ref.h"

namespace tv {

class Engine;
class GameObject;
class Text;

/// The race's own widgets on top of the race screen: the place and lap counter, the race
/// clock (minutes, seconds, hundredths), the stunt text and score, and the finish screen
/// (its own canvas, hidden until the finish) with place, time, jumps, drifts and score and a
/// control to race again. Built after the race screen, whose pause controller it uses.
/// Layout in reference pixels of a 1920 x 1080 screen.
class RaceStatusScreen {
public:
    struct Widgets {
        Ref<Text> place;
        Ref<Text> lap;
        Ref<Text> clockMin;
        Ref<Text> clockSec;
        Ref<Text> clockMil;
        Ref<Text> stunt;
        Ref<Text> score;
        Ref<GameObject> finishScreen;
        Ref<Text> finishPlace;
        Ref<Text> finishTime;
        Ref<Text> finishJumps;
        Ref<Text> finishDrifts;
        Ref<Text> finishScore;
    };

    /// `race` adds the place, lap, clock and finish screen; without it (free ride) only the
    /// stunt widgets are built. The stunt widgets are handed to the scene's HUD.
    static Widgets Build(Engine& engine, GameObject& canvasGame, bool race);
};

} // namespace tv
