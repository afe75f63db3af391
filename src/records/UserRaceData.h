#pragma once

#include "platform/db/RaceRecord.h"

#include <string>

namespace tv {

/// A race record as the game handles it (ID, Name, Time, Place; all text).
using UserRaceData = RaceRecord;
/// A player's record under "Users" (ID, Name, Coins).
using UserData = UserRecord;

/// The time text of a race time T: minutes, seconds and hundredths, each at least two
/// digits, joined by ":" (83045 -> "01:23:45").
std::string RaceTimeText(long long time);

/// The race of a "CurrentRaceID" value: 1-10, or 0 when the text is not one of those.
int RaceNumberOf(const std::string& raceId);

} // namespace tv
