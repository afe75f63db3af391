/*
 * Gives each test its own server in a scratch folder and a set of signed-in players to act
 * through. A test calls Start first, then Player for each client, since signing in needs the
 * server's port and ticket key. Nothing arrives by itself: messages collect in a player's `seen`
 * list only while its link is pumped, so the helpers send a request and then alternate between
 * searching that list and pumping. They give up after 500 rounds of about 10 ms.
 */
#pragma once

// A rooms server started per test and signed-in players, for tests against the built binary.
#include "support/RoomsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace tv::testing {

inline std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

template <typename T>
T Decode(const RoomClient::Message& message) {
    // The kind comes first in the bytes and must be read off before the value. T has to match the
    // message's kind. A failed read is reported as a test failure, but the value is still
    // returned.
    WireReader in(message.bytes);
    net::ReadKind(in);
    T value;
    EXPECT_TRUE(net::Read(in, value)) << in.Error();
    return value;
}

// Members are destroyed in reverse order: the players' links go first, then the server is stopped
// and waited for, and last its folder is deleted.
struct RoomsFixture : ::testing::Test {
    ScratchFolder folder{"rooms"};
    std::unique_ptr<RoomsServerProcess> server;
    std::vector<std::unique_ptr<TestPlayer>> players;

    void Start(std::vector<std::string> args = {}) {
        server = std::make_unique<RoomsServerProcess>(folder.path(), std::move(args));
        // A fatal assertion leaves only Start, so the calling test body carries on unless it
        // checks for the failure itself.
        ASSERT_TRUE(server->Started()) << server->Output();
    }
    TestPlayer& Player(const std::string& id) {
        // Players are held by pointer so that references returned earlier stay valid when the
        // vector grows.
        players.push_back(std::make_unique<TestPlayer>());
        EXPECT_TRUE(SignInToRooms(*players.back(), server->Port(), server->TicketKey(), id, Now()))
            << players.back()->client.Problem();
        return *players.back();
    }
    // Create, join or random join; the room joined or the refusal's text.
    static std::string Request(TestPlayer& player, net::Kind kind, const std::string& room, int seats = 2) {
        // A random join carries no body, so `room` and `seats` are ignored for it.
        if (kind == net::Kind::JoinRandom) net::Write(player.out, kind);
        else net::Write(player.out, kind, net::RoomRequest{room, seats});
        player.client.Send(player.out, net::kReliable);
        for (int i = 0; i < 500; ++i) {
            if (!player.Seen(net::Kind::RoomJoined).empty()) {
                // The answer is already in `seen`, so WaitFor returns at once. It also removes it,
                // so that a later Request does not take this old answer for its own.
                auto joined = player.WaitFor(net::Kind::RoomJoined);
                return "joined " + Decode<net::RoomJoined>(*joined).room + " seat " +
                       std::to_string(Decode<net::RoomJoined>(*joined).seat);
            }
            if (!player.Seen(net::Kind::RoomRefused).empty())
                return "refused: " + Decode<net::Text>(*player.WaitFor(net::Kind::RoomRefused)).text;
            player.Pump(10);
        }
        return "no answer";
    }
    // Every player but the silent ones keeps its link alive meanwhile.
    void PumpOthers(const TestPlayer& except) {
        for (auto& other : players)
            if (other.get() != &except && !other->silent) other->Pump(0);
    }
    int LatestCount(TestPlayer& player, int expected) {
        int last = -1;
        for (int i = 0; i < 500 && last != expected; ++i) {
            player.Pump(10);
            PumpOthers(player);
            // The newest count wins. If 2 and then 3 arrive in one round while 2 is expected,
            // `last` is 3 and the loop goes on. Clearing `seen` afterwards also drops the player's
            // unread messages of other kinds.
            for (const auto& m : player.Seen(net::Kind::OnlineCount)) last = Decode<net::Count>(m).value;
            player.seen.clear();
        }
        return last;
    }
    // Returns the new object's view id, -1 when the server refuses, or 0 when no answer comes in
    // time.
    static std::int32_t SpawnCar(TestPlayer& player, const std::string& name = "Teshka") {
        net::Write(player.out, net::SpawnRequest{name, {1, 2, 3}, {0, 0, 0, 1}});
        player.client.Send(player.out, net::kReliable);
        for (int i = 0; i < 500; ++i) {
            if (!player.Seen(net::Kind::SpawnRefused).empty()) {
                player.WaitFor(net::Kind::SpawnRefused);
                return -1;
            }
            // The player's own object (the room's others come to it too).
            for (auto it = player.seen.begin(); it != player.seen.end(); ++it) {
                if (it->kind != net::Kind::Spawned) continue;
                const auto spawned = Decode<net::Spawned>(*it);
                // Spawns owned by others stay in `seen` for the test to look at later.
                if (spawned.owner != player.id) continue;
                player.seen.erase(it);
                return spawned.viewId;
            }
            player.Pump(10);
        }
        return 0;
    }
    // An update's payload as an owner writes it: a typed stream (here one int).
    static std::vector<std::uint8_t> Payload(std::int32_t value) {
        WireWriter out;
        out.Int(value);
        return {out.Data().begin(), out.Data().end()};
    }
    static void SendUpdate(TestPlayer& player, std::int32_t view, double sentTime, std::vector<std::uint8_t> payload) {
        net::Write(player.out, net::Update{view, sentTime, "", std::move(payload)});
        player.client.Send(player.out, net::kUpdates);
    }
};

} // namespace tv::testing
