// Matching in one rooms process: private rooms by their code, random rooms fullest first.
#include "server/rooms/MemoryRoomDirectory.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

struct Placed {
    std::string room;
    int seat = -1;
};
Placed Random(RoomDirectory& rooms, std::uint32_t peer, int size = 20) {
    Placed placed;
    EXPECT_EQ(rooms.JoinRandom(size, peer, placed.room, placed.seat), "");
    return placed;
}

TEST(MemoryRoomDirectory, RandomJoinsFillTheFullestOpenRoomThenMakeANewOne) {
    MemoryRoomDirectory rooms;
    std::map<std::string, int> sizes;
    for (std::uint32_t peer = 1; peer <= 100; ++peer) ++sizes[Random(rooms, peer).room];
    ASSERT_EQ(sizes.size(), 5u);
    for (const auto& [name, players] : sizes) EXPECT_EQ(players, 20) << name;
    EXPECT_EQ(rooms.Online(), 100);

    // Free seats in two rooms: the fuller one is filled first, and the freed seat is reused.
    const auto first = sizes.begin()->first;
    const auto second = std::next(sizes.begin())->first;
    for (std::uint32_t peer = 1; peer <= 60; ++peer) {
        rooms.Leave(first, peer);
        rooms.Leave(second, peer);
    }
    // 'first' lost its players 1-20: it ended; 'second' lost 21-40: it ended too.
    EXPECT_EQ(rooms.Find(first), nullptr);
    EXPECT_EQ(rooms.Find(second), nullptr);
    const auto third = std::next(sizes.begin(), 2)->first;
    rooms.Leave(third, 41);
    rooms.Leave(third, 42);
    const auto fourth = std::next(sizes.begin(), 3)->first;
    rooms.Leave(fourth, 61);
    const auto placed = Random(rooms, 500);
    EXPECT_EQ(placed.room, fourth);
    EXPECT_EQ(placed.seat, 0);
    EXPECT_EQ(Random(rooms, 501).room, third);
    EXPECT_EQ(Random(rooms, 502).room, third);
    EXPECT_NE(Random(rooms, 503).room, third); // all full again: a new room
}

TEST(MemoryRoomDirectory, APrivateRoomIsNeverMatchedRandomly) {
    MemoryRoomDirectory rooms;
    int seat = -1;
    ASSERT_EQ(rooms.Create("4821", 2, 1, seat), "");
    ASSERT_EQ(rooms.Create("big", 20, 2, seat), "");
    const auto placed = Random(rooms, 3);
    EXPECT_NE(placed.room, "4821");
    EXPECT_NE(placed.room, "big");
    EXPECT_EQ(placed.seat, 0);
    EXPECT_EQ(rooms.Find("4821")->Players(), 1);
    EXPECT_EQ(rooms.Find("big")->Players(), 1);
    // A private room that took the name random matching would have drawn is stepped over.
    ASSERT_EQ(rooms.Create("random-2", 2, 4, seat), "");
    rooms.Leave(placed.room, 3);
    const auto again = Random(rooms, 5);
    EXPECT_NE(again.room, "random-2");
    EXPECT_EQ(rooms.Find("random-2")->Players(), 1);
    EXPECT_FALSE(rooms.Find(again.room)->random == false);
}

TEST(MemoryRoomDirectory, TheCountNeverGoesBelowZeroOnRepeatedOrUnknownLeaves) {
    MemoryRoomDirectory rooms;
    const auto placed = Random(rooms, 7);
    EXPECT_TRUE(rooms.Leave(placed.room, 7));
    EXPECT_FALSE(rooms.Leave(placed.room, 7));
    EXPECT_FALSE(rooms.Leave("nowhere", 7));
    EXPECT_EQ(rooms.Online(), 0);
    // A random room of one seat is full at once and never offered again.
    const auto solo = Random(rooms, 8, 1);
    EXPECT_NE(Random(rooms, 9, 1).room, solo.room);
}

} // namespace
} // namespace tv
