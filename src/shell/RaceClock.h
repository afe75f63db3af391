#pragma once

#include <string>

namespace tv {

class Text;

/// The race clock on the race screen: from "GO" (and 5 s after the scene loaded) it shows
/// the scene clock less the countdown as two-digit minutes, seconds and hundredths.
class RaceClock {
public:
    /// Game seconds after a load before the race clock runs (the start countdown).
    static constexpr double kClockDelay = 5.0;

    /// One field of the clock for `time` seconds, at least two digits: type 0 whole
    /// minutes, 1 seconds within the minute, 2 hundredths (rounded; "100" shows as "99");
    /// any other type gives "".
    static std::string FormatTime(float time, int type);

    /// Writes the three fields for a scene clock of `sinceLoad` seconds once the race has
    /// started and the countdown is over; with a field missing nothing is written.
    static void Show(bool started, double sinceLoad, Text* minutes, Text* seconds, Text* hundredths);
};

} // namespace tv
