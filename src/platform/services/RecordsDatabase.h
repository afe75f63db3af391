#pragma once

#include "platform/db/Database.h"
#include "platform/db/TokenSource.h"
#include "platform/services/PlayerProfile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tv {

/// Opens the game's records database. With `server` ("http://127.0.0.1:8780") it is that
/// records server, signed in as the profile's player, with undelivered writes kept in
/// "records-outbox.db" of `dataDir`; without, the embedded store "records-local.db" there,
/// written as the same player. `authorityFile`: the PEM authorities an HTTPS server's
/// certificate must be signed by; empty for the system's. With a server, `signIn` (when given)
/// gets the sign-in the database uses, so other requests (room tickets) share its token.
std::unique_ptr<Database> OpenRecordsDatabase(const std::filesystem::path& dataDir,
                                              const std::optional<std::string>& server,
                                              const PlayerProfile& profile, const std::string& authorityFile = {},
                                              std::shared_ptr<TokenSource>* signIn = nullptr);

} // namespace tv
