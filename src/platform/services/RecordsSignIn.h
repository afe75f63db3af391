#pragma once

#include "platform/db/RecordsEndpoint.h"
#include "platform/db/TokenSource.h"
#include "platform/services/PlayerProfile.h"

#include <chrono>
#include <mutex>
#include <string>

namespace tv {

/// Signs the local player in to a records server: registers the profile's id once (the
/// secret the server returns is saved in the profile), then takes a token, renewed when it
/// runs out or the server refuses it.
class RecordsSignIn final : public TokenSource {
public:
    /// `server`: the records server and whom to trust there.
    RecordsSignIn(RecordsEndpoint server, PlayerProfile profile);

    std::string PlayerId() const override;
    std::optional<std::string> Token(bool renew) override;

private:
    bool Register();

    RecordsEndpoint server_;
    mutable std::mutex mutex_;
    PlayerProfile profile_;
    std::string token_;
    std::chrono::steady_clock::time_point renewAt_{};
};

} // namespace tv
