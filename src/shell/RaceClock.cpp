/*
 * Formats race time for the screen, one text field at a time, from the scene clock less the
 * countdown.
 */
#include "shell/RaceClock.h"

#include <cmath>

#include "platform/core/NumberFormat.h"
#include "platform/ui/Text.h"

namespace tv {

std::string RaceClock::FormatTime(float time, int type) {
    switch (type) {
    case 0: return FormatNumber(static_cast<int>(time) / 60, "{0:00}");
    case 1: return FormatNumber(static_cast<int>(time) % 60, "{0:00}");
    case 2: {
        // For 125.678 s the remainder is 678 ms, so 67.8 hundredths, shown as "68"; minutes and
        // seconds give "02" and "05".
        const float hundredths = std::fmod(time * 1000.f, 1000.f) / 10.f;
        std::string text = FormatNumber(hundredths, "{0:00}");
        // 99.5 and above would round up into the next second's digits.
        return text == "100" ? "99" : text;
    }
    default: return {};
    }
}

void RaceClock::Show(bool started, double sinceLoad, Text* minutes, Text* seconds, Text* hundredths) {
    // All three fields must exist, so the clock is never partly updated.
    if (!started || sinceLoad <= kClockDelay || !minutes || !seconds || !hundredths) return;
    const float t = static_cast<float>(sinceLoad - kClockDelay);
    minutes->SetText(FormatTime(t, 0));
    seconds->SetText(FormatTime(t, 1));
    hundredths->SetText(FormatTime(t, 2));
}

} // namespace tv
