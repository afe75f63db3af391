// libFuzzer target: one message as the rooms server reads it from a player, and the car
// update inside it as a game reads it. Any bytes must be refused with a reason naming a field
// or read whole; a message that reads comes out byte for byte the same when written again
// (each value has one encoding), and the car update reads the same with or without its paint.

#include "online/CarUpdate.h"
#include "platform/net/NetMessages.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace tv;

// The server's caps at their defaults.
const WireLimits kServer{64, 8, 1200};

template <typename M, typename W>
void RoundTrip(WireReader& in, std::span<const std::uint8_t> bytes, W write) {
    M message;
    if (!net::Read(in, message)) {
        if (in.Error().empty()) std::abort();
        return;
    }
    WireWriter out;
    write(out, message);
    if (out.Size() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), out.Data().begin())) std::abort();
}

void ReadMessage(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes, kServer);
    const auto kind = net::ReadKind(in);
    if (!kind) {
        if (in.Error().empty()) std::abort();
        return;
    }
    switch (*kind) {
    case net::Kind::Answer: RoundTrip<net::Answer>(in, bytes, [](WireWriter& o, const auto& m) { net::Write(o, m); }); break;
    case net::Kind::CreateRoom:
    case net::Kind::JoinRoom:
        RoundTrip<net::RoomRequest>(in, bytes, [&](WireWriter& o, const auto& m) { net::Write(o, *kind, m); });
        break;
    case net::Kind::Spawn:
        RoundTrip<net::SpawnRequest>(in, bytes, [](WireWriter& o, const auto& m) { net::Write(o, m); });
        break;
    case net::Kind::Update: RoundTrip<net::Update>(in, bytes, [](WireWriter& o, const auto& m) { net::Write(o, m); }); break;
    case net::Kind::Destroy:
        RoundTrip<net::ViewRef>(in, bytes, [&](WireWriter& o, const auto& m) { net::Write(o, *kind, m); });
        break;
    case net::Kind::Ping: RoundTrip<net::Ping>(in, bytes, [](WireWriter& o, const auto& m) { net::Write(o, m); }); break;
    case net::Kind::LoadLevel:
        RoundTrip<net::Count>(in, bytes, [&](WireWriter& o, const auto& m) { net::Write(o, *kind, m); });
        break;
    default:
        if (!net::ReadEmpty(in) && in.Error().empty()) std::abort();
        break;
    }
}

// The payload walk the server does before passing an update on.
void WalkValues(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes, kServer);
    while (!in.AtEnd() && in.SkipValue("item")) {
    }
    if (in.Failed() ? in.Error().empty() : !in.AtEnd()) std::abort();
}

void ReadCarUpdate(std::span<const std::uint8_t> bytes) {
    WireReader withPaint(bytes);
    WireReader without(bytes);
    CarUpdate a;
    CarUpdate b;
    b.paint = {"kept"}; // a reader that holds its paint keeps it
    const bool readA = CarUpdate::Read(withPaint, a, true);
    const bool readB = CarUpdate::Read(without, b, false);
    if (readA != readB) std::abort();
    if (!readA) {
        if (withPaint.Error().empty() || without.Error().empty()) std::abort();
        return;
    }
    if (a.position != b.position || a.rotation != b.rotation || a.velocity != b.velocity || a.accel != b.accel ||
        a.steer != b.steer || a.boost != b.boost || a.hasPaint != b.hasPaint || b.paint != std::vector<std::string>{"kept"})
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadMessage(bytes);
    WalkValues(bytes);
    ReadCarUpdate(bytes);
    return 0;
}
