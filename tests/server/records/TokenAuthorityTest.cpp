/*
 * Checks signed player tokens, secret hashes and a rate limiter, each without a running server.
 * Time is passed in as an argument, so expiry and refill are tested at exact moments with no
 * sleeping.
 */
#include "server/records/RateLimiter.h"
#include "server/records/TokenAuthority.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace tv {
namespace {

ServerKeys::Key KeyOf(unsigned char fill) {
    ServerKeys::Key key;
    key.fill(fill);
    return key;
}

TEST(TokenAuthorityTest, TokensHoldTheirPlayerUntilExpiryAndFailForgedOrForeign) {
    // sodium_init gives 1 when an earlier test already initialised the library, so only a negative
    // result is a failure.
    ASSERT_GE(sodium_init(), 0);
    const TokenAuthority authority(KeyOf(1));
    const std::int64_t now = 1'800'000'000;
    const auto token = authority.Issue("AAAAAAAAAAAAAAAAAAAAAA", now);

    // The lifetime's end is exclusive: one second before it the token still holds, and at exactly
    // that second it has expired.
    const auto good = authority.Verify(token, now + TokenAuthority::kLifetimeSeconds - 1);
    EXPECT_EQ(good.check, TokenAuthority::Check::Good);
    EXPECT_EQ(good.player, "AAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(authority.Verify(token, now + TokenAuthority::kLifetimeSeconds).check, TokenAuthority::Check::Expired);
    EXPECT_EQ(TokenAuthority(KeyOf(2)).Verify(token, now).check, TokenAuthority::Check::Forged);

    // Another player's id, or a later expiry, under the old MAC.
    const auto other = authority.Issue("BBBBBBBBBBBBBBBBBBBBBB", now);
    // Both tokens were issued at the same moment, so the player's part is what differs from the
    // signed original.
    const auto swapped = other.substr(0, other.find('.')) + token.substr(token.find('.'));
    EXPECT_EQ(authority.Verify(swapped, now).check, TokenAuthority::Check::Forged);
    for (const std::string& bad : {std::string(), std::string("."), std::string("abc"), token + "A",
                                  token.substr(0, token.size() - 1), "x" + token}) {
        EXPECT_EQ(authority.Verify(bad, now).check, TokenAuthority::Check::Forged) << bad;
    }
}

TEST(TokenAuthorityTest, SecretsCompareByHash) {
    ASSERT_GE(sodium_init(), 0);
    const auto hash = HashSecret("secret one");
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_TRUE(SameHash(hash, HashSecret("secret one")));
    EXPECT_FALSE(SameHash(hash, HashSecret("secret two")));
    // 31 bytes against 32: a length mismatch compares as unequal.
    EXPECT_FALSE(SameHash(hash, hash.substr(1)));
}

TEST(RateLimiterTest, BurstThenRefillPerKey) {
    RateLimiter limiter(3, 2); // 3 at once, then 2 a second
    const auto start = RateLimiter::Clock::time_point{};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("a", start), 0);
    // A refusal returns the wait in whole seconds, rounded up: at 2 a second the next token is 0.5
    // s away, giving 1.
    EXPECT_EQ(limiter.Take("a", start), 1);
    EXPECT_EQ(limiter.Take("b", start), 0);
    EXPECT_EQ(limiter.Take("a", start + std::chrono::milliseconds(500)), 0);
    EXPECT_EQ(limiter.Take("a", start + std::chrono::milliseconds(500)), 1);
    // 100 s would refill 200 tokens, but the bucket stops at its burst of 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("a", start + std::chrono::seconds(100)), 0);
    EXPECT_NE(limiter.Take("a", start + std::chrono::seconds(100)), 0);

    RateLimiter hourly(1, 10.0 / 3600.0);
    EXPECT_EQ(hourly.Take("x", start), 0);
    // Ten an hour is one token every 3600 / 10 = 360 s.
    EXPECT_EQ(hourly.Take("x", start), 360);
}

} // namespace
} // namespace tv
