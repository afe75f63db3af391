// Random matching against the built server, with players in several processes at once.
// The server runs with a config that raises the per-address link cap (every bot shares
// 127.0.0.1) and the online cap; the other caps stay at their defaults.
#include "support/RoomsFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tv::testing {
namespace {

// A process of `count` bots: each signs in and asks for a random room at once, then writes
// "<room> <seat>" (or "refused ...") on `out`, and keeps its link up until it is killed.
[[noreturn]] void RunBots(int port, const RoomTicket::Key& key, int process, int count, int out) {
    std::vector<std::unique_ptr<TestPlayer>> bots;
    for (int i = 0; i < count; ++i) {
        bots.push_back(std::make_unique<TestPlayer>());
        if (!SignInToRooms(*bots.back(), port, key, "bot" + std::to_string(process) + "-" + std::to_string(i), Now()))
            _exit(3);
    }
    for (auto& bot : bots) {
        net::Write(bot->out, net::Kind::JoinRandom);
        bot->client.Send(bot->out, net::kReliable);
    }
    std::string lines;
    for (auto& bot : bots) {
        if (auto joined = bot->WaitFor(net::Kind::RoomJoined)) {
            const auto room = Decode<net::RoomJoined>(*joined);
            lines += room.room + " " + std::to_string(room.seat) + "\n";
        } else {
            lines += "refused " + bot->client.Problem() + "\n";
        }
    }
    if (write(out, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) _exit(4);
    close(out);
    for (;;)
        for (auto& bot : bots) bot->Pump(0), usleep(1000);
}

TEST_F(RoomsFixture, HundredRandomJoinsFromFourProcessesFillFiveRoomsAndNeverAPrivateOne) {
    const auto config = folder.path() / "rooms.toml";
    std::ofstream(config) << "peers-per-address = 200\nmax-online = 200\npeer-timeout = 1\n";
    Start({"--config", config.string()});
    auto& host = Player("host");
    ASSERT_EQ(Request(host, net::Kind::CreateRoom, "1234", 20), "joined 1234 seat 0");

    std::vector<pid_t> bots;
    std::vector<int> pipes;
    for (int process = 0; process < 4; ++process) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ends[0]);
            RunBots(server->Port(), server->TicketKey(), process, 25, ends[1]);
        }
        close(ends[1]);
        bots.push_back(pid);
        pipes.push_back(ends[0]);
    }
    std::map<std::string, std::set<int>> seats;
    for (const int in : pipes) {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
            host.Pump(0);
        }
        close(in);
        std::istringstream lines(text);
        std::string room;
        int seat = -1;
        while (lines >> room >> seat) EXPECT_TRUE(seats[room].insert(seat).second) << room << " seat " << seat;
    }
    ASSERT_EQ(seats.size(), 5u) << server->Output();
    for (const auto& [room, taken] : seats) {
        EXPECT_EQ(taken.size(), 20u) << room;
        EXPECT_NE(room, "1234");
    }
    EXPECT_EQ(LatestCount(host, 101), 101);

    // The bots die without a word: after the peer timeout they are out, and the count
    // never went below the one player left.
    for (const pid_t pid : bots) kill(pid, SIGKILL);
    for (const pid_t pid : bots) waitpid(pid, nullptr, 0);
    int lowest = 1000;
    int last = -1;
    for (int i = 0; i < 800 && last != 1; ++i) {
        host.Pump(10);
        for (const auto& m : host.Seen(net::Kind::OnlineCount)) {
            last = Decode<net::Count>(m).value;
            lowest = std::min(lowest, last);
        }
        host.seen.clear();
    }
    EXPECT_EQ(last, 1) << server->Output();
    EXPECT_GE(lowest, 1);
    // The private room is still there with its one player, and random matching starts afresh.
    EXPECT_EQ(Request(Player("late"), net::Kind::JoinRandom, "").substr(0, 14), "joined random-");
}

} // namespace
} // namespace tv::testing
