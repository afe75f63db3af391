#pragma once

#include "platform/db/RaceRecord.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// What a stored record may hold. Each check returns nothing when the value is good, else a
/// message naming the member and the rule it breaks ("Time: seconds part over 59").
class RecordRules {
public:
    static constexpr long long kMaxRaceTime = 5'999'099; ///< 99:59:99

    /// A race time: digits, no leading zero, 1 <= T <= 5,999,099, hundredths (T mod 1000) <= 99.
    static std::optional<std::string> TimeProblem(std::string_view time);
    /// A display name: 1-32 characters of UTF-8, no control characters.
    static std::optional<std::string> NameProblem(std::string_view name);
    /// A place: "1"-"99", no leading zero.
    static std::optional<std::string> PlaceProblem(std::string_view place);
    /// A player id as the records server hands them out: 22 characters of A-Z a-z 0-9 - _.
    static std::optional<std::string> PlayerIdProblem(std::string_view id);

    /// Checks a race record body for the key `player`: exactly the string members ID, Name,
    /// Time and Place, ID equal to `player`. Fills `record` when good.
    static std::optional<std::string> RaceRecordProblem(const nlohmann::json& body,
                                                        std::string_view player, RaceRecord& record);
    /// Checks a user record body: exactly ID and Name (strings) and Coins (a 32-bit integer).
    static std::optional<std::string> UserRecordProblem(const nlohmann::json& body,
                                                        std::string_view player, UserRecord& record);

    /// T of a time text that passes TimeProblem, else nothing.
    static std::optional<long long> ParseTime(std::string_view time);
};

} // namespace tv
