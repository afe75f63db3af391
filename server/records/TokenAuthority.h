#pragma once

#include "server/records/ServerKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// Player tokens: the player id and an expiry time under a BLAKE2-based MAC
/// (crypto_auth) with the server's token key, "<base64url(id:expiry)>.<base64url(mac)>".
/// Any process holding the same key accepts them; nothing is stored per token.
class TokenAuthority {
public:
    static constexpr std::int64_t kLifetimeSeconds = 3600;

    explicit TokenAuthority(const ServerKeys::Key& key) : key_(key) {}

    /// A token for `player` valid until `now` + kLifetimeSeconds (unix seconds).
    std::string Issue(std::string_view player, std::int64_t now) const;

    enum class Check { Good, Forged, Expired };
    struct Verdict {
        Check check = Check::Forged;
        std::string player; ///< set when Good
    };
    /// Checks `token` at `now`: its MAC in constant time, then its expiry.
    Verdict Verify(std::string_view token, std::int64_t now) const;

private:
    ServerKeys::Key key_;
};

/// BLAKE2b hash of a player's secret, as stored; and its constant-time comparison.
std::string HashSecret(std::string_view secret);
bool SameHash(std::string_view a, std::string_view b);

} // namespace tv
