/*
 * Keeps rooms by name in memory and gives each peer a seat, marked by its id in the room's seat
 * list. Create seats the maker, Join takes the lowest free seat, and Leave frees one and removes a
 * room left empty. The online count follows these changes.
 */
#include "server/rooms/RoomDirectory.h"

#include <algorithm>

namespace tv {

int RoomDirectory::Room::Players() const {
    return static_cast<int>(std::count_if(seats.begin(), seats.end(), [](std::uint32_t p) { return p != 0; }));
}

std::string RoomDirectory::Create(const std::string& name, int maxPlayers, std::uint32_t peer, int& seat) {
    if (name.empty()) return "A room needs a name";
    if (rooms_.contains(name)) return "A game with this name already exists";
    Room room;
    room.maxPlayers = maxPlayers;
    room.seats.assign(static_cast<std::size_t>(maxPlayers), 0);
    // Seat 0 is written at once, so maxPlayers must be at least 1.
    room.seats[0] = peer;
    rooms_.emplace(name, std::move(room));
    seat = 0;
    ++online_;
    return {};
}

std::string RoomDirectory::Join(const std::string& name, std::uint32_t peer, int& seat) {
    const auto found = rooms_.find(name);
    if (found == rooms_.end()) return "Game does not exist";
    auto& seats = found->second.seats;
    const auto free = std::find(seats.begin(), seats.end(), 0u);
    if (free == seats.end()) return "Game full";
    *free = peer;
    seat = static_cast<int>(free - seats.begin());
    ++online_;
    return {};
}

bool RoomDirectory::Leave(const std::string& name, std::uint32_t peer) {
    const auto found = rooms_.find(name);
    if (found == rooms_.end()) return false;
    auto& seats = found->second.seats;
    const auto taken = std::find(seats.begin(), seats.end(), peer);
    // An unknown peer changes nothing, so a second Leave does not lower the online count.
    if (taken == seats.end()) return false;
    *taken = 0;
    online_ = std::max(0, online_ - 1);
    if (found->second.Players() > 0) return false;
    rooms_.erase(found);
    return true;
}

// The pointer holds until Leave erases the room.
RoomDirectory::Room* RoomDirectory::Find(const std::string& name) {
    const auto found = rooms_.find(name);
    return found == rooms_.end() ? nullptr : &found->second;
}

} // namespace tv
