#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tv {

/// The rooms of one rooms server: names, seats, levels and the count of players in rooms.
/// Kept in memory; a room ends with its last player.
class RoomDirectory {
public:
    struct Room {
        int maxPlayers = 2;
        int level = -1;                  ///< set by the first load, then loaded by joiners
        std::vector<std::uint32_t> seats; ///< peer ids by seat; 0 marks a free seat
        int Players() const;
    };

    /// Empty on success, else the message the player sees.
    std::string Create(const std::string& name, int maxPlayers, std::uint32_t peer, int& seat);
    std::string Join(const std::string& name, std::uint32_t peer, int& seat);
    /// Frees the peer's seat; returns true when the room ended with it.
    bool Leave(const std::string& name, std::uint32_t peer);

    Room* Find(const std::string& name);
    /// Players in rooms, never below 0.
    int Online() const { return online_; }

private:
    std::map<std::string, Room> rooms_;
    int online_ = 0;
};

} // namespace tv
