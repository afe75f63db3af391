#pragma once

#include "platform/net/RoomTicket.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tv {

/// Reads the ticket key (64 hex digits and a newline, as `keygen` and the records server
/// write it). The rooms server never makes one: a missing or damaged file is the reason
/// returned, naming the file.
std::optional<std::string> ReadTicketKey(const std::filesystem::path& file, RoomTicket::Key& key);

} // namespace tv
