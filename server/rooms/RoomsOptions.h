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
    int randomRoomSize = 20;               ///< seats of a room made by random matching, 1-20

    // Caps on what one player or one address may send; over a rate cap the excess is
    // dropped (room requests refused), and floodFactor x a cap for floodSeconds disconnects.
    int maxPacketBytes = 1200;             ///< bytes of one message, 64-65535
    int maxStringBytes = 64;               ///< bytes of one string in a message or update, 1-1024
    int maxArrayItems = 8;                 ///< items of one array in an update, 0-256
    double updatesPerView = 20;            ///< updates a second of one object, 1-1000
    double packetsPerPeer = 90;            ///< messages a second of one player, 1-10000
    double roomOpsPerSecond = 5;           ///< creates, joins and random joins a second of one player, 0.1-1000
    double failedJoinsPerMinute = 10;      ///< wrong or full codes a minute of one address, 1-10000
    double floodFactor = 3;                ///< this many times a rate cap ...
    int floodSeconds = 5;                  ///< ... for this many seconds in a row disconnects, 1-60
    int peersPerAddress = 16;              ///< links at once from one IP address, 1-10000
    double firstMessageWithin = 5;         ///< seconds a new link has to answer the challenge, 0.5-60

    double statsEvery = 0;                 ///< seconds between the load lines in the log, 0-3600 (0: none)

    /// The templates a client may create objects from (the online cars and the networked box).
    std::vector<std::string> templates{"Teshka", "TrophyTruck", "Hover", "NetBox"};
};

} // namespace tv
