#pragma once

// The rooms server's ticket key and clock in the handshake target, shared with the seed
// writer so its answers open and reach the proof check.
#include "platform/net/RoomTicket.h"

namespace tv::fuzz {

inline RoomTicket::Key ServerKey() {
    RoomTicket::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    return key;
}

inline constexpr std::int64_t kNow = 1'800'000'000;

} // namespace tv::fuzz
