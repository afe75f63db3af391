#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// A room ticket: the records server's pass into the rooms server. It is the player's id,
/// name, expiry (unix seconds) and a one-off key, sealed (crypto_secretbox, random nonce in
/// front) with the ticket key both servers read from "ticket.key". The player gets the ticket
/// and the one-off key; the rooms server opens the ticket and checks that the player's answer
/// to its challenge is crypto_auth(challenge, one-off key), so a ticket seen on the wire is of
/// no use without the key.
struct RoomTicket {
    using Key = std::array<unsigned char, 32>;
    static constexpr std::int64_t kLifetimeSeconds = 60;

    std::string playerId;
    std::string name;
    std::int64_t expires = 0; ///< unix seconds
    Key oneOffKey{};

    /// A ticket for `playerId` valid for kLifetimeSeconds from `now`, with a fresh one-off key.
    static RoomTicket Make(std::string_view playerId, std::string_view name, std::int64_t now);
    std::vector<std::uint8_t> Seal(const Key& ticketKey) const;

    enum class Check { Good, Forged, Expired, Malformed };
    struct Opened;
    static Opened Open(const Key& ticketKey, std::span<const std::uint8_t> sealed, std::int64_t now);
};

struct RoomTicket::Opened {
    Check check = Check::Forged;
    RoomTicket ticket; ///< set when Good
};

/// crypto_auth(challenge, key): the answer to the rooms server's challenge.
std::vector<std::uint8_t> ProveChallenge(std::span<const std::uint8_t> challenge, const RoomTicket::Key& key);
/// Constant-time check of a proof.
bool CheckProof(std::span<const std::uint8_t> challenge, std::span<const std::uint8_t> proof,
                const RoomTicket::Key& key);
/// Random bytes from the system's generator.
std::vector<std::uint8_t> RandomBytes(std::size_t count);

} // namespace tv
