/*
 * Signs and checks player tokens, and hashes player secrets for storage. Issue joins the player id
 * and the expiry second into a payload and signs it with the server's key; Verify checks the MAC
 * over the decoded payload before it parses anything in it. HashSecret and SameHash stand apart
 * and use no key.
 */
#include "server/records/TokenAuthority.h"

#include "platform/db/Base64Url.h"

#include <sodium.h>

#include <charconv>

namespace tv {

std::string TokenAuthority::Issue(std::string_view player, std::int64_t now) const {
    const std::string payload = std::string(player) + ":" + std::to_string(now + kLifetimeSeconds);
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key_.data());
    return EncodeBase64Url(payload) + "." +
           EncodeBase64Url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

TokenAuthority::Verdict TokenAuthority::Verify(std::string_view token, std::int64_t now) const {
    Verdict verdict;
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return verdict;
    const auto payload = DecodeBase64Url(token.substr(0, dot));
    const auto mac = DecodeBase64Url(token.substr(dot + 1));
    // The size must match first, because crypto_auth_verify reads crypto_auth_BYTES bytes whatever
    // the buffer holds.
    if (!payload || !mac || mac->size() != crypto_auth_BYTES) return verdict;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                           reinterpret_cast<const unsigned char*>(payload->data()), payload->size(),
                           key_.data()) != 0)
        return verdict;
    // The last colon is taken, so an id may hold colons itself: "a:b:4600" gives "a:b".
    const std::size_t colon = payload->rfind(':');
    if (colon == std::string::npos) return verdict;
    std::int64_t expiry = 0;
    const char* end = payload->data() + payload->size();
    const auto [at, error] = std::from_chars(payload->data() + colon + 1, end, expiry);
    if (error != std::errc() || at != end) return verdict;
    // The expiry second is already too late: a token issued at 1000 passes at 4599 and not at
    // 4600.
    if (now >= expiry) {
        verdict.check = Check::Expired;
        return verdict;
    }
    verdict.check = Check::Good;
    verdict.player = payload->substr(0, colon);
    return verdict;
}

std::string HashSecret(std::string_view secret) {
    std::string hash(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                       reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    return hash;
}

bool SameHash(std::string_view a, std::string_view b) {
    // Sizes are compared first, since sodium_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace tv
