#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace tv {

/// The server's secret keys, each 32 bytes, kept as 64 hex digits in its own file (mode 0600)
/// in the data folder: "token.key" signs player tokens, "ticket.key" room tickets. Every
/// process given the same files accepts the others' tokens. There is no built-in key.
class ServerKeys {
public:
    using Key = std::array<unsigned char, 32>;

    /// Writes fresh random keys into `folder`. Refuses (returns the reason) to replace an
    /// existing key file, since that would void every token handed out with it.
    static std::optional<std::string> Generate(const std::filesystem::path& folder);

    /// Reads the keys of `folder`, first making any that are missing. A key file that exists
    /// but is not 64 hex digits stops it: the message names the file.
    static std::optional<ServerKeys> LoadOrCreate(const std::filesystem::path& folder, std::string& problem);

    const Key& TokenKey() const { return token_; }
    const Key& TicketKey() const { return ticket_; }

private:
    Key token_{};
    Key ticket_{};
};

} // namespace tv
