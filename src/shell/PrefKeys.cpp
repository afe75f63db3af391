/*
 * Builds per-race keys by appending the index in decimal to a prefix, without a range check.
 */
#include "shell/PrefKeys.h"

namespace tv::prefkeys {

std::string RaceTimeKey(int raceIndex) { return std::string(kRaceTimePrefix) + std::to_string(raceIndex); }

std::string RaceTimePlaceKey(int raceIndex) {
    return std::string(kRaceTimePlacePrefix) + std::to_string(raceIndex);
}

} // namespace tv::prefkeys
