#pragma once

#include "platform/net/RoomClient.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tv::testing {

/// The built `torvane-server rooms` on 127.0.0.1 on a free port (--port-file), with a
/// ticket key written by `keygen` into its data folder, stopped by its PID.
class RoomsServerProcess {
public:
    RoomsServerProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs = {});
    ~RoomsServerProcess();
    RoomsServerProcess(const RoomsServerProcess&) = delete;
    RoomsServerProcess& operator=(const RoomsServerProcess&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    const RoomTicket::Key& TicketKey() const { return key_; }
    int Stop(int signal);
    std::string Output() const;

private:
    std::filesystem::path dataDir_;
    RoomTicket::Key key_{};
    int pid_ = -1;
    int port_ = -1;
};

/// A room client signed in with a fresh ticket for `playerId`; waits (bounded) for the welcome.
struct TestPlayer {
    RoomClient client;
    std::string id;
    WireWriter out;

    /// Services the link until a message of `kind` arrives (bounded, about 5 s); others are
    /// kept in `seen`.
    std::optional<RoomClient::Message> WaitFor(net::Kind kind);
    /// Services the link for about `ms` milliseconds, keeping what arrives in `seen`.
    void Pump(int ms);
    /// Messages of `kind` among what has arrived so far.
    std::vector<RoomClient::Message> Seen(net::Kind kind) const;
    std::vector<RoomClient::Message> seen;
    /// A silent player is never serviced by the fixture's loops (a game that froze or was killed).
    bool silent = false;
};

/// Connects with a ticket sealed with `key` (the server's unless a test forges one).
bool SignInToRooms(TestPlayer& player, int port, const RoomTicket::Key& key, const std::string& id,
                   std::int64_t now, const RoomTicket::Key* proofKey = nullptr);

} // namespace tv::testing
