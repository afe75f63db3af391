#pragma once

#include "platform/db/Database.h"

#include <cstdint>
#include <string>

namespace tv {

/// The writer of the cloud records, made for each upload.
class SetUserData {
public:
    /// Not used to address anything.
    std::string _userPath = "Torvane/Users";
    /// The root of the records tree.
    DbReference reference;

    explicit SetUserData(Database& database) : reference(database.RootReference()) {}

    /// Sets "RaceTimers 1"/raceId/id to {"ID","Name","Time","Place"} (logged first). Sends
    /// nothing, with one log line, when `id` is empty or not a safe key or `raceId` is not
    /// "1"-"10"; `done` then gets NoPlayer.
    void sendUserRaceTime(const std::string& id, const std::string& name, const std::string& raceId,
                          const std::string& time, const std::string& place, DbReference::WriteDone done = {});
    /// The same for "Users"/id = {"ID","Name","Coins"}. No flow of the game calls it.
    void sendUserData(const std::string& id, const std::string& name, std::int32_t coins,
                      DbReference::WriteDone done = {});
};

} // namespace tv
