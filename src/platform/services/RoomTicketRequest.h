#pragma once

#include "platform/db/RecordsEndpoint.h"
#include "platform/db/TokenSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

/// A rooms-server ticket as the records server hands it out: the sealed ticket and the
/// one-off key (32 bytes) that answers the rooms server's challenge.
struct RoomTicketReply {
    std::vector<std::uint8_t> ticket;
    std::vector<std::uint8_t> key;
};

/// Asks the records server for a ticket (POST /auth/room-ticket with the player's token,
/// renewed once when refused). None, with the reason in `problem`, when the server cannot be
/// reached, refuses the player or answers in another form. Blocking: call it off the main thread.
std::optional<RoomTicketReply> RequestRoomTicket(const RecordsEndpoint& server, TokenSource& tokens,
                                                 std::string& problem);

} // namespace tv
