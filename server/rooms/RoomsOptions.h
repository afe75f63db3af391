#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tv {

/// Settings of `torvane-server rooms`; each is a flag of the same name and a key of the
/// config file.
struct RoomsOptions {
    std::string listen = "127.0.0.1:7777"; ///< host:port, UDP; port 0 picks a free one
    std::filesystem::path dataDir;         ///< holds ticket.key unless --ticket-key names one
    std::filesystem::path ticketKey;       ///< the ticket key file shared with the records server
    std::filesystem::path portFile;        ///< gets the bound port in decimal and a newline
    int maxOnline = 20;                    ///< players in rooms at most, 1-100000 (the menu's "of 20")
    int roomSize = 20;                     ///< seats per room at most, 1-20
    double peerTimeout = 10;               ///< seconds without a word before a player is dropped, 1-120
    /// The templates a client may create objects from (the online cars and the networked box).
    std::vector<std::string> templates{"Teshka", "TrophyTruck", "Hover", "NetBox"};
};

} // namespace tv
