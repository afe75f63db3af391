#pragma once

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
    /// `server` is the base address, "http://127.0.0.1:8780".
    RecordsSignIn(std::string server, PlayerProfile profile);

    std::string PlayerId() const override;
    std::optional<std::string> Token(bool renew) override;

private:
    bool Register();

    std::string server_;
    mutable std::mutex mutex_;
    PlayerProfile profile_;
    std::string token_;
    std::chrono::steady_clock::time_point renewAt_{};
};

} // namespace tv
