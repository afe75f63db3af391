#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

/// The rooms of the service as matching sees them: names (private codes), seats, levels, the
/// count of players in rooms and the open random rooms. One rooms process keeps it in memory
/// (MemoryRoomDirectory); several processes would share one behind this same interface.
class RoomDirectory {
public:
    struct Room {
        int maxPlayers = 2;
        int level = -1;                   ///< set by the first load, then loaded by joiners
        bool random = false;              ///< made by random matching; only random matching fills it
        std::vector<std::uint32_t> seats; ///< peer ids by seat; 0 marks a free seat
        int Players() const;
    };

    virtual ~RoomDirectory() = default;

    /// Each returns empty on success, else the message the player sees.
    virtual std::string Create(const std::string& name, int maxPlayers, std::uint32_t peer, int& seat) = 0;
    /// A room by its name (a private room's code).
    virtual std::string Join(const std::string& name, std::uint32_t peer, int& seat) = 0;
    /// The fullest random room with a free seat, else a new random room of `roomSize` seats;
    /// `name` gets the room's name. Rooms made by Create are never chosen.
    virtual std::string JoinRandom(int roomSize, std::uint32_t peer, std::string& name, int& seat) = 0;
    /// Frees the peer's seat; returns true when the room ended with it.
    virtual bool Leave(const std::string& name, std::uint32_t peer) = 0;

    virtual Room* Find(const std::string& name) = 0;
    /// Players in rooms, never below 0.
    virtual int Online() const = 0;
};

} // namespace tv
