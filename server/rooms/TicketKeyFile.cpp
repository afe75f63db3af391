/*
 * Decodes a text file of hex digits into the caller's key; an empty result means success, and only
 * then does the key hold a complete value.
 */
#include "server/rooms/TicketKeyFile.h"

#include <sodium.h>

#include <fstream>
#include <sstream>

namespace tv {

std::optional<std::string> ReadTicketKey(const std::filesystem::path& file, RoomTicket::Key& key) {
    if (!std::filesystem::exists(file))
        return file.string() + ": no ticket key (write one with `torvane-server keygen` or start the records server "
                               "on this data folder first)";
    std::ifstream in(file, std::ios::binary);
    if (!in) return file.string() + ": cannot read";
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::size_t length = 0;
    // sodium_init returns 1 when the library is already set up, so only a negative value counts as
    // failure. The size test comes first: 63 or 65 digits for a 32-byte key fail before decoding
    // writes to it.
    const bool good = sodium_init() >= 0 && text.size() == key.size() * 2 &&
                      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
                      length == key.size();
    sodium_memzero(text.data(), text.size());
    if (!good) return file.string() + ": not a key (64 hex digits expected)";
    return std::nullopt;
}

} // namespace tv
