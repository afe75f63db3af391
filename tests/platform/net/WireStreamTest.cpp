/*
 * Writes values or whole messages into a buffer with one object and reads them back with another,
 * checking the values and the exact text of the errors. Reads must come in the order of the
 * writes. The field name passed to a read serves the error text: the writer is given no names. The
 * message tests build on the same streams, with a kind read first and the fields after it. The
 * last test leaves streams aside and checks how tickets and challenge proofs depend on their keys.
 */
#include "platform/net/NetMessages.h"
#include "platform/net/RoomTicket.h"
#include "platform/net/WireReader.h"
#include "platform/net/WireWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tv {
namespace {

TEST(WireStream, EveryTypeComesBackAsWritten) {
    WireWriter out;
    out.Bool(true);
    out.Int(-123456);
    out.Float(2.5f);
    out.Double(1e300);
    out.String("Teshka");
    out.Vector3({1, -2, 3});
    out.Quaternion({0, 0.7071f, 0, 0.7071f});
    // The zero element shows that the array's length, and not a zero value, ends it.
    const std::int32_t paints[] = {2, 0};
    out.IntArray(paints);
    const std::uint8_t raw[] = {9, 8, 7};
    out.Bytes(raw);

    WireReader in(out.Data());
    bool flag = false;
    std::int32_t number = 0;
    float single = 0;
    double wide = 0;
    std::string text;
    std::array<float, 3> vector{};
    std::array<float, 4> quaternion{};
    std::vector<std::int32_t> array;
    std::vector<std::uint8_t> bytes;
    // The reads are chained, so the first one that fails ends the chain and its error is what the
    // test prints.
    EXPECT_TRUE(in.Bool("a", flag) && in.Int("b", number) && in.Float("c", single) && in.Double("d", wide) &&
                in.String("e", text) && in.Vector3("f", vector) && in.Quaternion("g", quaternion) &&
                in.IntArray("h", array) && in.Bytes("i", bytes))
        << in.Error();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -123456);
    EXPECT_EQ(single, 2.5f);
    EXPECT_EQ(wide, 1e300);
    EXPECT_EQ(text, "Teshka");
    EXPECT_EQ(vector, (std::array<float, 3>{1, -2, 3}));
    EXPECT_EQ(quaternion[1], 0.7071f);
    EXPECT_EQ(array, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(WireStream, AnotherTypeStopsTheReaderNamingTheField) {
    WireWriter out;
    out.String("oops");
    out.Float(1);
    WireReader in(out.Data());
    float value = 0;
    EXPECT_FALSE(in.Float("speed", value));
    // The message gives both the name and the number of the type that was found; 5 is the string's
    // number on the wire.
    EXPECT_EQ(in.Error(), "field \"speed\": expected float, found string (code 5)");
    // Once stopped, it stays stopped: the float behind is not read as if nothing happened.
    EXPECT_FALSE(in.Float("next", value));
    // The second read asked for "next", yet the error still names "speed": the first failure is
    // kept, so the cause isn't overwritten by what follows from it.
    EXPECT_EQ(in.Error(), "field \"speed\": expected float, found string (code 5)");
}

TEST(WireStream, TruncatedAndOversizedStreamsFailCleanly) {
    WireWriter out;
    out.String("Teshka");
    out.IntArray(std::vector<std::int32_t>{1, 2, 3});
    // This is a view into the writer's buffer, so the writer must stay alive and unwritten while
    // the loop cuts pieces from it.
    const auto whole = out.Data();
    // Every cut of a valid stream is refused with a reason, never read past its end.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        WireReader in(whole.first(cut));
        std::string text;
        std::vector<std::int32_t> array;
        // Short cuts fail in the string and leave the array unread; longer ones get through the
        // string and fail in the array. Both must give the same kind of reason.
        const bool read = in.String("name", text) && in.IntArray("paint", array);
        EXPECT_FALSE(read) << "cut at " << cut;
        EXPECT_NE(in.Error().find("ends early"), std::string::npos) << in.Error();
    }
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    // The length 0xff 0xff has no text behind it, yet the error is about the limit: the length is
    // checked before the bytes it promises are looked for. 0x2a is 42, a number that belongs to no
    // type.
    const Case cases[] = {
        {{static_cast<std::uint8_t>(WireType::String), 0xff, 0xff}, "field \"x\": length 65535 is over the limit of 1024"},
        {{static_cast<std::uint8_t>(WireType::Bool), 2}, "field \"x\": a bool is 0 or 1, found 2"},
        {{0x2a}, "field \"x\": expected string, found unknown type (code 42)"},
    };
    for (const auto& c : cases) {
        WireReader in(c.bytes);
        std::string text;
        bool flag = false;
        // The unknown type also goes through the string read, which is why its error says
        // "expected string".
        if (c.bytes[0] == static_cast<std::uint8_t>(WireType::Bool)) in.Bool("x", flag);
        else in.String("x", text);
        EXPECT_EQ(in.Error(), c.error);
    }
}

TEST(WireStream, SkippingValuesOfAnyTypeKeepsTheReadersLimits) {
    WireWriter out;
    out.Bool(false);
    out.Int(1);
    out.Float(2);
    out.Double(3);
    out.String(std::string(64, 's'));
    out.Vector3({1, 2, 3});
    out.Quaternion({0, 0, 0, 1});
    out.IntArray(std::vector<std::int32_t>(8, 4));
    out.Bytes(std::vector<std::uint8_t>(10, 5));
    out.StringArray(std::vector<std::string>(8, "paint"));
    // In order: the longest string, the most elements in an array, the most raw bytes. The 64
    // characters and the arrays of 8 above sit exactly on their limits and must pass.
    const WireLimits server{64, 8, 1200};
    WireReader all(out.Data(), server);
    int values = 0;
    while (!all.AtEnd() && all.SkipValue("item")) ++values;
    // The loop also ends when a skip fails, so the count of ten written values shows that it got
    // through them all.
    EXPECT_EQ(values, 10) << all.Error();
    EXPECT_FALSE(all.Failed());

    struct Case {
        std::vector<std::uint8_t> bytes; // one value
        // The part of the error after the field's name; the check below puts the common prefix in
        // front.
        std::string error;
    };
    WireWriter big;
    // One writer serves all the cases, so it is cleared first and the bytes are copied out: a view
    // would change with the next case.
    const auto one = [&](auto write) {
        big.Clear();
        write(big);
        return std::vector<std::uint8_t>(big.Data().begin(), big.Data().end());
    };
    // The first four are one over their limit: 65, 9, 9 and 1201. A skip must check values as a
    // read does, so a cut double, a bool of 7 and an unknown type are refused too.
    const Case cases[] = {
        {one([](WireWriter& w) { w.String(std::string(65, 's')); }), "length 65 is over the limit of 64"},
        {one([](WireWriter& w) { w.IntArray(std::vector<std::int32_t>(9, 1)); }), "length 9 is over the limit of 8"},
        {one([](WireWriter& w) { w.StringArray(std::vector<std::string>(9, "p")); }), "length 9 is over the limit of 8"},
        {one([](WireWriter& w) { w.Bytes(std::vector<std::uint8_t>(1201, 1)); }), "length 1201 is over the limit of 1200"},
        {{static_cast<std::uint8_t>(WireType::Double), 1, 2}, "the message ends early"},
        {{static_cast<std::uint8_t>(WireType::Bool), 7}, "a bool is 0 or 1, found 7"},
        {{0}, "found unknown type (code 0)"},
    };
    for (const auto& c : cases) {
        WireReader in(c.bytes, server);
        EXPECT_FALSE(in.SkipValue("item"));
        EXPECT_EQ(in.Error(), "field \"item\": " + c.error);
    }
}

TEST(WireStream, AReusedWriterKeepsItsBuffer) {
    WireWriter out;
    out.Reserve(256);
    out.Vector3({1, 2, 3});
    // The address is taken after the first write and compared at the end. Clearing empties the
    // stream but keeps its memory, so a hundred rounds stay within the 256 bytes reserved; without
    // the clearing they would outgrow them.
    const auto* first = out.Data().data();
    for (int i = 0; i < 100; ++i) {
        out.Clear();
        out.Vector3({1, 2, 3});
        out.Quaternion({0, 0, 0, 1});
    }
    EXPECT_EQ(out.Data().data(), first);
}

TEST(NetMessages, MessagesRoundTripAndLeftoversAreRefused) {
    WireWriter out;
    net::Update update{7, 12.5, "owner-1", {1, 2, 3}};
    net::Write(out, update);
    {
        WireReader in(out.Data());
        // Reading the kind moves the reader on to the first field, so it has to come before the
        // message's own read.
        ASSERT_EQ(net::ReadKind(in), net::Kind::Update);
        net::Update read;
        ASSERT_TRUE(net::Read(in, read)) << in.Error();
        EXPECT_EQ(read.viewId, 7);
        EXPECT_EQ(read.sentTime, 12.5);
        EXPECT_EQ(read.owner, "owner-1");
        EXPECT_EQ(read.payload, update.payload);
    }
    // A message with a value after its last field is malformed.
    auto longer = std::vector<std::uint8_t>(out.Data().begin(), out.Data().end());
    // A type byte and a 0 make a well-formed bool, so the refusal is for its place after the last
    // field and not for its content. These are the 2 bytes the error counts.
    longer.push_back(static_cast<std::uint8_t>(WireType::Bool));
    longer.push_back(0);
    WireReader in(longer);
    net::ReadKind(in);
    net::Update read;
    EXPECT_FALSE(net::Read(in, read));
    EXPECT_EQ(in.Error(), "update: 2 bytes left after the last field");
}

// The writer accepts these values as they are; it is the read that refuses them. The last case is
// a good spawn, so the checks are shown to let one through.
TEST(NetMessages, BadValuesOfASpawnAreRefusedNamingTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        net::SpawnRequest spawn;
        std::string error;
    };
    const Case cases[] = {
        {{"Teshka", {nan, 0, 0}, {0, 0, 0, 1}}, "field \"position\": not a finite number"},
        {{"Teshka", {0, 0, 0}, {0, 0, 0, 0}}, "field \"rotation\": a zero quaternion"},
        {{"Teshka", {0, 0, 0}, {0, INFINITY, 0, 1}}, "field \"rotation\": not a finite number"},
        {{"Teshka", {0, 1, 0}, {0, 0, 0, 1}}, ""},
    };
    for (const auto& c : cases) {
        WireWriter out;
        net::Write(out, c.spawn);
        WireReader in(out.Data());
        net::ReadKind(in);
        net::SpawnRequest read;
        // An empty expected error stands for a read that must succeed.
        EXPECT_EQ(net::Read(in, read), c.error.empty());
        EXPECT_EQ(in.Error(), c.error);
    }
    WireWriter out;
    // The kind travels as an int, so 999 has the right type and is refused for its value.
    out.Int(999);
    WireReader in(out.Data());
    EXPECT_FALSE(net::ReadKind(in));
    EXPECT_EQ(in.Error(), "field \"kind\": unknown message kind 999");
}

TEST(RoomTicket, SealedTicketsOpenOnlyWithTheKeyAndInTime) {
    RoomTicket::Key key{};
    key.fill(7);
    RoomTicket::Key other{};
    other.fill(8);
    const auto ticket = RoomTicket::Make("player-1", "Ada", 1000);
    // The ticket is made at 1000. It still opens at 1030 and has expired at 1061, so the times
    // below lie on either side of its end.
    const auto sealed = ticket.Seal(key);

    const auto good = RoomTicket::Open(key, sealed, 1030);
    ASSERT_EQ(good.check, RoomTicket::Check::Good);
    EXPECT_EQ(good.ticket.playerId, "player-1");
    EXPECT_EQ(good.ticket.name, "Ada");
    EXPECT_EQ(good.ticket.oneOffKey, ticket.oneOffKey);

    EXPECT_EQ(RoomTicket::Open(key, sealed, 1061).check, RoomTicket::Check::Expired);
    EXPECT_EQ(RoomTicket::Open(other, sealed, 1030).check, RoomTicket::Check::Forged);
    auto flipped = sealed;
    // One changed bit in the last byte is enough to make the ticket count as forged.
    flipped.back() ^= 1;
    EXPECT_EQ(RoomTicket::Open(key, flipped, 1030).check, RoomTicket::Check::Forged);
    // Ten bytes are too few to be a sealed ticket at all, which is reported apart from a ticket
    // that fails its key.
    EXPECT_EQ(RoomTicket::Open(key, std::span(sealed).first(10), 1030).check, RoomTicket::Check::Malformed);

    // A proof belongs to one challenge and one key: with either replaced it must fail, so a proof
    // can't be used again for a fresh challenge.
    const auto challenge = RandomBytes(32);
    const auto proof = ProveChallenge(challenge, ticket.oneOffKey);
    EXPECT_TRUE(CheckProof(challenge, proof, ticket.oneOffKey));
    EXPECT_FALSE(CheckProof(challenge, proof, other));
    EXPECT_FALSE(CheckProof(RandomBytes(32), proof, ticket.oneOffKey));
}

} // namespace
} // namespace tv
