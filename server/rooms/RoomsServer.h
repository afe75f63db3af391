#pragma once

#include "platform/net/NetMessages.h"
#include "platform/net/RoomTicket.h"
#include "server/rooms/LatencyHistogram.h"
#include "server/rooms/RateCap.h"
#include "server/rooms/RoomDirectory.h"
#include "server/rooms/RoomsOptions.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace tv {

/// `torvane-server rooms`: one ENet host served by one thread, all state in memory. A peer
/// first answers a challenge with its room ticket; then it may create or join a room, load
/// the room's level, create objects from registered templates and send their updates, which
/// the server checks against the object's owner, stamps with its clock and passes to the
/// room's other players. Every message is read whole before it acts; a malformed one is
/// dropped with a warning naming the peer and the field.
class RoomsServer {
public:
    RoomsServer(RoomsOptions options, const RoomTicket::Key& ticketKey);
    ~RoomsServer();
    RoomsServer(const RoomsServer&) = delete;
    RoomsServer& operator=(const RoomsServer&) = delete;

    /// Binds the UDP socket; the port (the one picked for port 0), or -1 with `problem`.
    int Bind(std::string& problem);
    /// Serves until Stop(); then tells every client and returns.
    void Serve();
    /// Safe from another thread.
    void Stop() { stopping_ = true; }

private:
    struct Object {
        std::uint32_t owner = 0;
        RateCap updates;
        std::string templateName;
        std::array<float, 3> position{};
        std::array<float, 4> rotation{0, 0, 0, 1};
        std::vector<std::uint8_t> lastUpdate; ///< as sent to the room, for late joiners
    };
    struct Player {
        Player(RateCap packetCap, RateCap roomCap) : packets(packetCap), roomOps(roomCap) {}
        _ENetPeer* peer = nullptr;
        std::string address;
        std::string host; ///< the address without the port (links are capped per host)
        double connectedAt = 0;
        bool closing = false; ///< refused or flooding: nothing more it sends is read
        bool counted = false; ///< holds one of its address's links
        std::vector<std::uint8_t> challenge;
        bool authed = false;
        std::string id;
        std::string name;
        std::string room;
        int seat = -1;
        std::int64_t droppedUpdates = 0;
        RateCap packets;
        RateCap roomOps;
    };
    struct Address {
        int links = 0;
        RateCap failedJoins;
    };

    double Now() const;
    void OnConnect(_ENetPeer* peer);
    void OnReceive(Player& player, std::span<const std::uint8_t> bytes);
    void OnAnswer(Player& player, WireReader& in);
    void OnRoomRequest(Player& player, net::Kind kind, WireReader& in);
    /// Seats the player (a random join names the room in `request`); empty, or the refusal.
    std::string PlaceInRoom(Player& player, net::Kind kind, net::RoomRequest& request, int& seat);
    /// Leaves its room and gives back its address's link.
    void Forget(Player& player);
    /// Applies a rate cap's verdict: false when the event is dropped; a flood disconnects.
    bool Admit(Player& player, RateCap::Verdict verdict, const std::string& what, double cap);
    RateCap Cap(double perSecond) const;
    void OnLoadLevel(Player& player, WireReader& in);
    void OnSpawn(Player& player, WireReader& in);
    void OnUpdate(Player& player, WireReader& in);
    void OnDestroy(Player& player, WireReader& in);
    void LeaveRoom(Player& player);
    void DestroyObjectsOf(Player& player);
    void Refuse(Player& player, const std::string& reason);
    void Warn(const Player& player, const std::string& what);
    void SendTo(Player& player, net::Channel channel);
    void SendToRoom(const std::string& room, std::uint32_t except, net::Channel channel);
    void SendCounts();
    void Tick();
    /// Sends what the batch of events queued and notes how long each relayed update waited.
    void FlushBatch();
    void LogStats(double now);

    RoomsOptions options_;
    RoomTicket::Key ticketKey_;
    _ENetHost* host_ = nullptr;
    bool enetStarted_ = false;
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::map<std::uint32_t, Player> players_; ///< by ENet's connect id
    std::map<std::int32_t, Object> objects_;  ///< by view id
    std::unique_ptr<RoomDirectory> rooms_;
    std::map<std::string, Address> addresses_; ///< by host, while it has links or a used cap
    WireLimits limits_;
    std::int32_t nextView_ = 1;
    std::uint32_t nextPeer_ = 1;
    double nextCount_ = 0;
    WireWriter out_;
    std::vector<double> relayedAt_; ///< receipt times of the updates relayed in this batch
    LatencyHistogram residence_;
    std::uint64_t relayed_ = 0;
    std::uint64_t dropped_ = 0;
    double nextStats_ = 0;
    double receivedAt_ = 0; ///< when the batch being handled arrived
};

} // namespace tv
