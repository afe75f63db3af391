#pragma once

#include <optional>
#include <string>

namespace tv {

/// Hands the HTTP store the signed-in player's id and a bearer token. Called from the store's
/// worker thread only.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    /// The player id the tokens are for; empty when there is none.
    virtual std::string PlayerId() const = 0;
    /// A token, fetched or renewed as needed; `renew` after the server refused the last one.
    /// Nothing when the server cannot be reached or refuses to sign the player in.
    virtual std::optional<std::string> Token(bool renew) = 0;
};

} // namespace tv
