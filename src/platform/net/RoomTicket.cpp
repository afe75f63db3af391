/*
 * Makes, seals and opens room tickets, and computes and checks the proof that goes with one. Make
 * draws the one-off key, Seal encrypts the fields, and Open reverses Seal and sorts the outcome
 * into a Check. ProveChallenge and CheckProof are the two ends of the challenge and must be given
 * the same key.
 */
#include "platform/net/RoomTicket.h"

#include "platform/net/WireReader.h"
#include "platform/net/WireWriter.h"

#include <sodium.h>

#include <stdexcept>

namespace tv {

namespace {

// sodium_init may be called repeatedly, so each function that needs libsodium calls this first and
// no start-up order is required.
void EnsureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

} // namespace

RoomTicket RoomTicket::Make(std::string_view playerId, std::string_view name, std::int64_t now) {
    EnsureSodium();
    RoomTicket ticket;
    ticket.playerId = playerId;
    ticket.name = name;
    ticket.expires = now + kLifetimeSeconds;
    randombytes_buf(ticket.oneOffKey.data(), ticket.oneOffKey.size());
    return ticket;
}

std::vector<std::uint8_t> RoomTicket::Seal(const Key& ticketKey) const {
    EnsureSodium();
    WireWriter plain;
    plain.String(playerId);
    plain.String(name);
    // Sent as a double, which holds whole seconds exactly up to 2^53; the wire's Int has only 32
    // bits.
    plain.Double(static_cast<double>(expires));
    plain.Bytes(oneOffKey);
    std::vector<std::uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.Size());
    // Layout: nonce, then MAC and ciphertext. The nonce is drawn anew for each seal, since
    // repeating one under the same key would break the encryption.
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.Data().data(), plain.Size(),
                          sealed.data(), ticketKey.data());
    return sealed;
}

RoomTicket::Opened RoomTicket::Open(const Key& ticketKey, std::span<const std::uint8_t> sealed, std::int64_t now) {
    EnsureSodium();
    Opened opened;
    // Without this check the subtraction below would wrap around to a huge size.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        opened.check = Check::Malformed;
        return opened;
    }
    std::vector<std::uint8_t> plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                   ticketKey.data()) != 0) {
        return opened; // Forged
    }
    WireReader in(plain);
    double expires = 0;
    std::vector<std::uint8_t> key;
    in.String("player", opened.ticket.playerId);
    in.String("name", opened.ticket.name);
    in.Double("expires", expires);
    in.Bytes("key", key);
    // The key length must be checked before the copy below, which writes into a fixed 32-byte
    // array.
    if (!in.ExpectEnd("ticket") || key.size() != opened.ticket.oneOffKey.size() || opened.ticket.playerId.empty()) {
        opened.check = Check::Malformed;
        return opened;
    }
    std::copy(key.begin(), key.end(), opened.ticket.oneOffKey.begin());
    opened.ticket.expires = static_cast<std::int64_t>(expires);
    // The last second still counts: a ticket made at 1000 expires at 1060, is Good at 1060 and
    // Expired at 1061.
    opened.check = opened.ticket.expires < now ? Check::Expired : Check::Good;
    return opened;
}

std::vector<std::uint8_t> ProveChallenge(std::span<const std::uint8_t> challenge, const RoomTicket::Key& key) {
    EnsureSodium();
    std::vector<std::uint8_t> proof(crypto_auth_BYTES);
    crypto_auth(proof.data(), challenge.data(), challenge.size(), key.data());
    return proof;
}

bool CheckProof(std::span<const std::uint8_t> challenge, std::span<const std::uint8_t> proof,
                const RoomTicket::Key& key) {
    EnsureSodium();
    // The size goes first because the verify call reads crypto_auth_BYTES from the proof whatever
    // its length.
    return proof.size() == crypto_auth_BYTES &&
           crypto_auth_verify(proof.data(), challenge.data(), challenge.size(), key.data()) == 0;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    EnsureSodium();
    std::vector<std::uint8_t> bytes(count);
    randombytes_buf(bytes.data(), count);
    return bytes;
}

} // namespace tv
