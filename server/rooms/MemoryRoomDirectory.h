#pragma once

#include "server/rooms/RoomDirectory.h"

#include <map>
#include <set>
#include <utility>

namespace tv {

/// The room directory of a single rooms process, all in memory. Open random rooms are kept
/// ordered by their player count, so a random join finds the fullest one without a scan.
class MemoryRoomDirectory final : public RoomDirectory {
public:
    std::string Create(const std::string& name, int maxPlayers, std::uint32_t peer, int& seat) override;
    std::string Join(const std::string& name, std::uint32_t peer, int& seat) override;
    std::string JoinRandom(int roomSize, std::uint32_t peer, std::string& name, int& seat) override;
    bool Leave(const std::string& name, std::uint32_t peer) override;
    Room* Find(const std::string& name) override;
    int Online() const override { return online_; }

private:
    // Takes the first free seat of a room known to have one.
    int Seat(const std::string& name, Room& room, std::uint32_t peer);
    // Keeps `openRandom_` in step with a random room's count before and after a change.
    void Unlist(const std::string& name, const Room& room);
    void List(const std::string& name, const Room& room);

    std::map<std::string, Room> rooms_;
    /// (-players, name) of random rooms with a free seat: the fullest first.
    std::set<std::pair<int, std::string>> openRandom_;
    std::uint64_t nextRandom_ = 1;
    int online_ = 0;
};

} // namespace tv
