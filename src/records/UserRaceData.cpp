/*
 * Formats race times and checks race ids without any shared state.
 */
#include "records/UserRaceData.h"

#include <charconv>
#include <cstdio>

namespace tv {

std::string RaceTimeText(long long time) {
    const long long minutes = time / 60000;
    const long long seconds = (time - 60000 * minutes) / 1000;
    const long long hundredths = time - 60000 * minutes - 1000 * seconds;
    // Large enough for the whole long long range, since dividing by 60000 leaves minutes at most
    // 15 digits.
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", minutes, seconds, hundredths);
    return text;
}

int RaceNumberOf(const std::string& raceId) {
    int race = 0;
    const char* end = raceId.data() + raceId.size();
    const auto [at, error] = std::from_chars(raceId.data(), end, race);
    // The whole text must be the number: "10" gives 10, while "3a", "03", "+3" and "11" give 0.
    if (raceId.empty() || error != std::errc() || at != end || raceId.front() == '0' || race < 1 || race > 10) return 0;
    return race;
}

} // namespace tv
