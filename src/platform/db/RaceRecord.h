#pragma once

#include <cstdint>
#include <string>

namespace tv {

/// One player's best time on one race, as stored at "RaceTimers 1"/<race>/<player>.
/// Every field is text, as the game writes them.
struct RaceRecord {
    std::string id;    ///< the player id, equal to the record's key
    std::string name;  ///< display name, 1-32 characters
    std::string time;  ///< race time T in decimal: minutes*60000 + seconds*1000 + hundredths
    std::string place; ///< finishing place as shown, "1"-"99"

    /// {"ID":…,"Name":…,"Time":…,"Place":…}: members in this order, no white space.
    std::string ToJson() const;
    bool operator==(const RaceRecord&) const = default;
};

/// A player's own record at "Users"/<player>.
struct UserRecord {
    std::string id;        ///< the player id, equal to the record's key
    std::string name;      ///< display name, 1-32 characters
    std::int32_t coins = 0; ///< coins, any 32-bit value

    /// {"ID":…,"Name":…,"Coins":n}: members in this order, no white space.
    std::string ToJson() const;
    bool operator==(const UserRecord&) const = default;
};

} // namespace tv
