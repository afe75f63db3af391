#pragma once

namespace tv {

class Engine;

/// The race time T every part of the game agrees on: the scene clock less the 5 s start
/// countdown, truncated to hundredths, as minutes x 60000 + seconds x 1000 + hundredths.
/// The race clock on screen rounds its hundredths instead, so a finish text may show one
/// hundredth more than T.
class RaceTime {
public:
    /// Scene seconds before the race clock runs (the start countdown).
    static constexpr double kCountdownSeconds = 5.0;

    /// T for a scene clock of `secondsSinceLoad` at the finish; 0 or less before "GO".
    static int FromSceneClock(double secondsSinceLoad);

    /// The T of this engine's finished race, published by the race at its finish frame so
    /// the records read the same value; cleared when a scene loads.
    struct Shared {
        bool finished = false;
        int time = 0;
    };
    static Shared& finish(Engine& engine);
};

} // namespace tv
