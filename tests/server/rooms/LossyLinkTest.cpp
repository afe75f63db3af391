// One player behind a bad link (250 ms each way with jitter, 5 % lost, 10 % doubled, some
// overtaking others), the others on loopback, all on the built server.
#include "support/LossyRelay.h"
#include "support/RoomsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace tv::testing {
namespace {

// Keeps every link serviced for about `ms` milliseconds.
void PumpAll(RoomsFixture& fixture, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        for (auto& player : fixture.players) player->Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

std::int32_t Sequence(const RoomClient::Message& message) {
    const auto update = Decode<net::Update>(message);
    WireReader in(update.payload);
    std::int32_t number = -1;
    in.Int("n", number);
    return number;
}

TEST_F(RoomsFixture, BehindALossyLinkRoomEventsComeOnceAndInOrderUpdatesNeverGoBackAndTheClockHolds) {
    Start();
    LossyRelay relay(server->Port(), {});
    players.push_back(std::make_unique<TestPlayer>());
    auto& far = *players.back();
    ASSERT_TRUE(SignInToRooms(far, relay.Port(), server->TicketKey(), "far", Now())) << far.client.Problem();
    ASSERT_EQ(Request(far, net::Kind::CreateRoom, "5151", 20), "joined 5151 seat 0");
    auto& near1 = Player("near1");
    auto& near2 = Player("near2");
    auto& near3 = Player("near3");

    // Room events, each sent once by the server: the far player sees each once, in order.
    const auto leave = [&](TestPlayer& player) {
        net::Write(player.out, net::Kind::LeaveRoom);
        player.client.Send(player.out, net::kReliable);
        PumpAll(*this, 50);
    };
    ASSERT_EQ(Request(near1, net::Kind::JoinRoom, "5151"), "joined 5151 seat 1");
    ASSERT_EQ(Request(near2, net::Kind::JoinRoom, "5151"), "joined 5151 seat 2");
    leave(near1);
    ASSERT_EQ(Request(near3, net::Kind::JoinRoom, "5151"), "joined 5151 seat 1");
    leave(near2);

    // The far car's updates at 15 a second, numbered, and the near car's back.
    const auto farCar = SpawnCar(far);
    ASSERT_GT(farCar, 0);
    const auto nearCar = SpawnCar(near3);
    ASSERT_GT(nearCar, 0);
    for (int i = 0; i < 60; ++i) {
        SendUpdate(far, farCar, 0, Payload(i));
        SendUpdate(near3, nearCar, 0, Payload(i));
        PumpAll(*this, 66);
    }
    PumpAll(*this, 1500);

    std::vector<std::string> events;
    for (const auto& m : far.seen) {
        if (m.kind != net::Kind::PlayerEntered && m.kind != net::Kind::PlayerLeft) continue;
        const auto event = Decode<net::PlayerEvent>(m);
        events.push_back((m.kind == net::Kind::PlayerEntered ? "+" : "-") + event.playerId + " " +
                         std::to_string(event.players));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"+near1 2", "+near2 3", "-near1 2", "+near3 3", "-near2 2"}));
    EXPECT_EQ(far.Seen(net::Kind::Spawned).size(), 1u); // near3's car, once

    for (TestPlayer* reader : {&far, &near3}) {
        std::vector<std::int32_t> numbers;
        for (const auto& m : reader->Seen(net::Kind::Update)) numbers.push_back(Sequence(m));
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) &&
                    std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end())
            << reader->id << ": an update came twice or after a newer one";
        // 5 % lost on one leg (the relay doubles 10 %, which the channel drops as old).
        EXPECT_GE(numbers.size(), 48u) << reader->id;
    }

    // The far player's network clock is within 10 ms of a loopback player's.
    for (int i = 0; i < 100 && !far.client.ClockSynced(); ++i) PumpAll(*this, 10);
    const double farTime = far.client.NetworkTime();
    const double nearTime = near1.client.NetworkTime();
    EXPECT_NEAR(farTime, nearTime, 0.010);
    EXPECT_GT(relay.Dropped(), 0u);
    EXPECT_GT(relay.Doubled(), 0u);
}

} // namespace
} // namespace tv::testing
