// What one player or one address may send, against the built server at its default caps.
#include "support/RoomsFixture.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tv::testing {
namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool LogHas(const RoomsServerProcess& server, const std::string& text) {
    return server.Output().find(text) != std::string::npos;
}

// Waits (bounded, about 10 s) for the server's log to show `text`, keeping the players' links up.
bool AwaitLog(RoomsFixture& fixture, const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
        if (LogHas(*fixture.server, text)) return true;
        for (auto& player : fixture.players)
            if (!player->silent) player->Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::uint8_t> Strings(int count, std::size_t length) {
    WireWriter out;
    out.StringArray(std::vector<std::string>(static_cast<std::size_t>(count), std::string(length, 'p')));
    return {out.Data().begin(), out.Data().end()};
}

TEST_F(RoomsFixture, MessagesStringsAndArraysOverTheirDefaultCapsAreDropped) {
    Start();
    auto& a = Player("a");
    auto& b = Player("b");
    // A room name of 65 bytes does not read; 64 does.
    net::Write(a.out, net::Kind::CreateRoom, net::RoomRequest{std::string(65, '7'), 2});
    a.client.Send(a.out, net::kReliable);
    const std::string longest(64, '7');
    EXPECT_EQ(Request(a, net::Kind::CreateRoom, longest), "joined " + longest + " seat 0");
    EXPECT_TRUE(AwaitLog(*this, "dropped a create room message: field \"room\": length 65 is over the limit of 64"))
        << server->Output();
    ASSERT_EQ(Request(b, net::Kind::JoinRoom, longest), "joined " + longest + " seat 1");
    const auto view = SpawnCar(a);
    ASSERT_GT(view, 0);
    ASSERT_TRUE(b.WaitFor(net::Kind::Spawned));

    // Update payloads: 9 strings are one too many, 8 of 64 bytes pass; a message of more than
    // 1,200 bytes never reaches the room, one of 1,200 does.
    struct Case {
        std::vector<std::uint8_t> payload;
        bool passes;
    };
    const auto fill = [](std::size_t messageBytes) {
        WireWriter probe;
        net::Write(probe, net::Update{1, 0, "", {}});
        return std::vector<std::uint8_t>(messageBytes - probe.Size(), 0);
    };
    const auto asBytes = [](std::vector<std::uint8_t> raw) {
        // A payload of one byte block: still a typed stream, and its size is ours to pick.
        WireWriter out;
        out.Bytes(raw);
        return std::vector<std::uint8_t>(out.Data().begin(), out.Data().end());
    };
    const Case cases[] = {
        {Strings(9, 4), false},
        {Strings(8, 64), true},
        {Strings(1, 65), false},
        {asBytes(fill(1201 - 3)), false},
        {asBytes(fill(1200 - 3)), true},
    };
    for (const auto& c : cases) {
        b.seen.clear();
        SendUpdate(a, view, 0, c.payload);
        // A marker after it: once the marker is through, the case's update came or never will.
        SendUpdate(a, view, 0, Payload(-1));
        std::vector<std::vector<std::uint8_t>> got;
        for (int i = 0; i < 300; ++i) {
            b.Pump(10);
            got.clear();
            for (const auto& m : b.Seen(net::Kind::Update)) got.push_back(Decode<net::Update>(m).payload);
            if (!got.empty() && got.back() == Payload(-1)) break;
        }
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), Payload(-1));
        EXPECT_EQ(got.size() == 2 && got.front() == c.payload, c.passes)
            << c.payload.size() << " bytes";
    }
    EXPECT_TRUE(LogHas(*server, "field \"payload\": item 1: field \"item\": length 9 is over the limit of 8"))
        << server->Output();
    EXPECT_TRUE(LogHas(*server, "field \"payload\": item 1: field \"item\": length 65 is over the limit of 64"));
    EXPECT_TRUE(LogHas(*server, "(player a): dropped a message of 1201 bytes (at most 1200)"));
}

TEST_F(RoomsFixture, RatesOverTheirDefaultCapsAreDroppedAndRoomRequestsRefused) {
    Start();
    auto& a = Player("a");
    auto& b = Player("b");
    ASSERT_EQ(Request(a, net::Kind::CreateRoom, "2468"), "joined 2468 seat 0");
    ASSERT_EQ(Request(b, net::Kind::JoinRoom, "2468"), "joined 2468 seat 1");
    const auto view = SpawnCar(a);
    ASSERT_TRUE(b.WaitFor(net::Kind::Spawned));

    // 60 updates of one car at once: a second's worth (20) and what refills meanwhile pass.
    auto start = Clock::now();
    for (int i = 0; i < 60; ++i) SendUpdate(a, view, 0, Payload(i));
    double elapsed = Since(start);
    b.Pump(300);
    const auto updates = b.Seen(net::Kind::Update).size();
    EXPECT_GE(updates, 20u);
    EXPECT_LE(static_cast<double>(updates), 20 + 20 * elapsed + 1);
    EXPECT_TRUE(AwaitLog(*this, "(player a): over 20 updates a second of view " + std::to_string(view) +
                                    "; dropping the rest"));

    // 300 messages at once from one player (of a kind the server logs each time it reads
    // one): at most 90 and the refill are read.
    auto& c = Player("c");
    c.Pump(200);
    start = Clock::now();
    WireWriter unknown;
    unknown.Int(999);
    for (int i = 0; i < 300; ++i) c.client.Send(unknown, net::kReliable);
    elapsed = Since(start);
    c.Pump(300);
    ASSERT_TRUE(AwaitLog(*this, "(player c): over 90 messages a second; dropping the rest"));
    const std::string read = "(player c): dropped a message: field \"kind\": unknown message kind 999";
    const auto log = server->Output();
    int readCount = 0;
    for (auto at = log.find(read); at != std::string::npos; at = log.find(read, at + 1)) ++readCount;
    EXPECT_GE(readCount, 85); // the client's own pings take a few of the 90
    EXPECT_LE(readCount, 90 + 90 * (elapsed + 0.3) + 1);

    // Room requests: five a second; the sixth at once is refused with a message.
    auto& d = Player("d");
    std::vector<std::string> answers;
    for (int i = 0; i < 8; ++i) answers.push_back(Request(d, net::Kind::JoinRandom, ""));
    EXPECT_EQ(answers[0].rfind("joined random-", 0), 0u) << answers[0];
    for (int i = 1; i < 5; ++i) EXPECT_EQ(answers[i], "refused: Already in a room") << i;
    EXPECT_EQ(answers[7], "refused: Too many room requests, try again in a moment");

    // Wrong codes: ten a minute from one address, then the next is refused unread. Paced
    // under the room-request cap so only the guessing cap speaks.
    auto& e = Player("e");
    int wrong = 0;
    std::string last;
    for (int i = 0; i < 20; ++i) {
        last = Request(e, net::Kind::JoinRoom, std::to_string(1000 + i));
        if (last != "refused: Game does not exist") break;
        ++wrong;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_GE(wrong, 10);
    EXPECT_LE(wrong, 11); // one token may come back while the test runs (one every 6 s)
    EXPECT_EQ(last, "refused: Too many wrong codes, try again in a minute");
}

TEST_F(RoomsFixture, FloodsCrowdedAddressesAndSilentLinksAreSentAwayAtTheirDefaults) {
    Start();
    // Sixteen links from one address; the seventeenth is refused.
    for (int i = 0; i < 16; ++i) Player("p" + std::to_string(i));
    TestPlayer crowd;
    EXPECT_FALSE(SignInToRooms(crowd, server->Port(), server->TicketKey(), "extra", Now()));
    EXPECT_EQ(crowd.client.Problem(), "refused: more than 16 links from 127.0.0.1");
    // One leaves: its link is given back.
    players.back()->client.Disconnect();
    players.pop_back();
    ASSERT_TRUE(AwaitLog(*this, "left (player p15)"));
    EXPECT_TRUE(Player("again").client.Ready());

    // A link that never answers the challenge goes after 5 s (a seat of the address made free first).
    players.back()->client.Disconnect();
    players.pop_back();
    ASSERT_TRUE(AwaitLog(*this, "left (player again)"));
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(server->Port());
    enet_host_connect(host, &address, net::kChannelCount, 0);
    for (int i = 0; i < 50; ++i) {
        ENetEvent event;
        if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // Meanwhile one player sends over three times the message cap without a pause.
    auto& flood = *players.front();
    for (int i = 0; i < 1500 && flood.client.Problem().empty(); ++i) {
        for (int k = 0; k < 4; ++k) {
            net::Write(flood.out, net::Ping{0});
            flood.client.Send(flood.out, net::kClock);
        }
        flood.client.Service(0);
        while (flood.client.Poll()) {
        }
        enet_host_service(host, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (auto& other : players)
            if (other.get() != &flood) other->Pump(0);
    }
    EXPECT_EQ(flood.client.Problem(), "refused: flooding: over 3 x the cap of 90 messages a second for 5 s")
        << server->Output();
    EXPECT_TRUE(AwaitLog(*this, "did not answer the challenge within 5 s; disconnected")) << server->Output();
    enet_host_destroy(host);
    enet_deinitialize();
}

} // namespace
} // namespace tv::testing
