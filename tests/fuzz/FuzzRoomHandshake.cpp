// libFuzzer target: the first message of a link, as the rooms server checks it. Any bytes
// must be refused (a malformed answer, a ticket that does not open, a wrong proof) without
// a crash; a ticket opens only if it was sealed with the server's key.

#include "platform/net/NetMessages.h"
#include "platform/net/RoomTicket.h"

#include <cstdint>
#include <cstdlib>

#include "FuzzNetKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    static const RoomTicket::Key key = fuzz::ServerKey();
    constexpr std::int64_t kNow = fuzz::kNow;
    static const std::vector<std::uint8_t> challenge(net::kChallengeBytes, 0x5a);
    WireReader in({data, size}, WireLimits{64, 8, 1200});
    const auto kind = net::ReadKind(in);
    net::Answer answer;
    if (!kind || *kind != net::Kind::Answer || !net::Read(in, answer)) {
        // The raw bytes as a bare ticket.
        const auto opened = RoomTicket::Open(key, {data, size}, kNow);
        if (opened.check == RoomTicket::Check::Good && opened.ticket.expires < kNow) std::abort();
        return 0;
    }
    const auto opened = RoomTicket::Open(key, answer.ticket, kNow);
    if (opened.check != RoomTicket::Check::Good) return 0;
    if (opened.ticket.expires < kNow) std::abort(); // an expired ticket is never good
    CheckProof(challenge, answer.proof, opened.ticket.oneOffKey);
    return 0;
}
