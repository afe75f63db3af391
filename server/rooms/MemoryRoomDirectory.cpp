/*
 * Keeps rooms by name and seats peers in them, with a second, sorted index for random matching.
 * Create, Join and JoinRandom end in Seat, and Leave is its counterpart. Both take the room out of
 * the index before a seat changes and list it again afterwards, because the index key holds the
 * player count.
 */
#include "server/rooms/MemoryRoomDirectory.h"

#include <algorithm>

namespace tv {

int RoomDirectory::Room::Players() const {
    return static_cast<int>(std::count_if(seats.begin(), seats.end(), [](std::uint32_t p) { return p != 0; }));
}

// Must run before the seats change: the key is rebuilt from the current count, so a later call
// would look for the wrong entry and leave a stale one. For a full room, which has no entry, the
// erase does nothing.
void MemoryRoomDirectory::Unlist(const std::string& name, const Room& room) {
    if (room.random) openRandom_.erase({-room.Players(), name});
}

void MemoryRoomDirectory::List(const std::string& name, const Room& room) {
    // A full room is left out, so JoinRandom can seat a peer in the first room it finds here. (-3,
    // name) sorts before (-1, name), which puts the fuller room first.
    if (room.random && room.Players() > 0 && room.Players() < room.maxPlayers)
        openRandom_.insert({-room.Players(), name});
}

int MemoryRoomDirectory::Seat(const std::string& name, Room& room, std::uint32_t peer) {
    Unlist(name, room);
    // A free seat must exist, as the iterator is dereferenced right away; Join tests for a full
    // room beforehand.
    const auto free = std::find(room.seats.begin(), room.seats.end(), 0u);
    *free = peer;
    ++online_;
    List(name, room);
    return static_cast<int>(free - room.seats.begin());
}

std::string MemoryRoomDirectory::Create(const std::string& name, int maxPlayers, std::uint32_t peer, int& seat) {
    if (name.empty()) return "A room needs a name";
    if (rooms_.contains(name)) return "A game with this name already exists";
    Room room;
    room.maxPlayers = maxPlayers;
    room.seats.assign(static_cast<std::size_t>(maxPlayers), 0);
    auto& stored = rooms_.emplace(name, std::move(room)).first->second;
    seat = Seat(name, stored, peer);
    return {};
}

std::string MemoryRoomDirectory::Join(const std::string& name, std::uint32_t peer, int& seat) {
    const auto found = rooms_.find(name);
    if (found == rooms_.end()) return "Game does not exist";
    if (found->second.Players() >= found->second.maxPlayers) return "Game full";
    seat = Seat(name, found->second, peer);
    return {};
}

std::string MemoryRoomDirectory::JoinRandom(int roomSize, std::uint32_t peer, std::string& name, int& seat) {
    if (!openRandom_.empty()) {
        name = openRandom_.begin()->second;
        seat = Seat(name, rooms_.at(name), peer);
        return {};
    }
    // A fresh name that no private room has taken.
    do {
        name = "random-" + std::to_string(nextRandom_++);
    } while (rooms_.contains(name));
    Room room;
    room.maxPlayers = std::max(1, roomSize);
    room.random = true;
    room.seats.assign(static_cast<std::size_t>(room.maxPlayers), 0);
    auto& stored = rooms_.emplace(name, std::move(room)).first->second;
    seat = Seat(name, stored, peer);
    return {};
}

bool MemoryRoomDirectory::Leave(const std::string& name, std::uint32_t peer) {
    const auto found = rooms_.find(name);
    if (found == rooms_.end()) return false;
    auto& room = found->second;
    const auto taken = std::find(room.seats.begin(), room.seats.end(), peer);
    if (taken == room.seats.end()) return false;
    Unlist(name, room);
    *taken = 0;
    online_ = std::max(0, online_ - 1);
    if (room.Players() > 0) {
        List(name, room);
        return false;
    }
    // The last player has left, so the room goes, and pointers from Find end with it.
    rooms_.erase(found);
    return true;
}

RoomDirectory::Room* MemoryRoomDirectory::Find(const std::string& name) {
    const auto found = rooms_.find(name);
    return found == rooms_.end() ? nullptr : &found->second;
}

} // namespace tv
