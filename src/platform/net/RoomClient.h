#pragma once

#include "platform/net/NetMessages.h"
#include "platform/net/NetworkClock.h"
#include "platform/net/RoomTicket.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace tv {

/// One link to a rooms server over ENet. It answers the server's challenge with the ticket,
/// keeps the network clock (10 pings at connect, then one a second) and queues every other
/// message for the game, which drains them on its own thread each frame. A message that does
/// not read is dropped with its reason in the log; nothing here throws on peer input.
class RoomClient {
public:
    struct Message {
        net::Kind kind;
        std::vector<std::uint8_t> bytes; ///< the whole message, kind included
    };

    RoomClient();
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    /// Starts connecting to `host`:`port` (a numeric IPv4 address or a name); the ticket and
    /// its one-off key answer the challenge. False (with Problem()) if ENet cannot start.
    bool Connect(const std::string& host, int port, std::vector<std::uint8_t> ticket, const RoomTicket::Key& oneOffKey);
    /// Sends and receives for up to `waitMs` milliseconds (0: only what is there).
    void Service(int waitMs = 0);
    std::optional<Message> Poll();

    /// True after the server's welcome, until the link ends.
    bool Ready() const { return ready_; }
    bool Disconnected() const { return disconnected_; }
    /// Why the link ended or could not start ("refused: ...", "lost the server", ...).
    const std::string& Problem() const { return problem_; }

    /// Sends the message in `out` on `channel` (reliable on the reliable channel) at once.
    void Send(const WireWriter& out, net::Channel channel);
    /// Holds a copy of the message in `out` for `channel` until the next SendQueued, so the
    /// game's messages leave on its send beat rather than as they are written.
    void Queue(const WireWriter& out, net::Channel channel);
    /// Hands the held messages to ENet in the order they were queued and puts them on the
    /// wire; returns how many went (0 with none held or no link).
    int SendQueued();
    /// Messages held for the next SendQueued.
    int Queued() const { return static_cast<int>(held_.size()); }
    /// The server's clock; 0 until the first pong.
    double NetworkTime();
    bool ClockSynced() const { return clock_.Synced(); }
    void Disconnect();

private:
    double LocalSeconds() const;
    void Handle(std::span<const std::uint8_t> bytes);
    void SendPing();
    bool Hand(const std::uint8_t* data, std::size_t size, net::Channel channel);

    /// One message held for the send beat: its bytes in `heldBytes_`, in order.
    struct Held {
        std::uint32_t size;
        net::Channel channel;
    };

    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    std::vector<std::uint8_t> ticket_;
    RoomTicket::Key key_{};
    bool ready_ = false;
    bool disconnected_ = false;
    std::string problem_;
    std::deque<Message> inbox_;
    NetworkClock clock_;
    int pingsSent_ = 0;
    double nextPing_ = 0;
    WireWriter scratch_;
    // Kept between beats (cleared, not freed) so a warm link queues without allocating.
    std::vector<std::uint8_t> heldBytes_;
    std::vector<Held> held_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace tv
