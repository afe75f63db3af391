/*
 * Checks that a server killed in the middle of writing keeps what it acknowledged: WriteThenKill
 * notes each time answered with status 200, and its map goes to ExpectAcknowledgedWritesKept to be
 * compared with the records a server returns.
 */
#include "support/KillMidWrites.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace tv::testing {

std::map<std::string, int> WriteThenKill(RecordsServerProcess& server, int players, int acks) {
    std::map<std::string, int> acknowledged;
    std::mutex mutex;
    auto client = server.Client();
    std::vector<SignedInPlayer> signedIn;
    for (int i = 0; i < players; ++i) signedIn.push_back(SignIn(client));
    std::atomic<bool> stop{false};
    std::atomic<int> acked{0};
    std::vector<std::thread> writers;
    for (const auto& player : signedIn) {
        writers.emplace_back([&, player] {
            auto own = server.Client();
            // Falls by 1000 per write, so the newest acknowledged time of a player is also the
            // fastest.
            for (int time = 5'000'000; !stop && time > 1000; time -= 1000) {
                const auto reply = PutRace(own, player.token, "4", player.id, RaceBody(player.id, "K", std::to_string(time)));
                if (!reply) break;
                if (reply->status == 200) {
                    std::lock_guard lock(mutex);
                    acknowledged[player.id] = time;
                    ++acked;
                }
            }
        });
    }
    while (acked < acks) std::this_thread::yield();
    // The kill comes before stop is set, so the writers are still sending; a request left without
    // a reply ends its loop.
    EXPECT_EQ(server.Stop(SIGKILL), 128 + SIGKILL);
    stop = true;
    for (auto& writer : writers) writer.join();
    return acknowledged;
}

void ExpectAcknowledgedWritesKept(httplib::Client& client, const std::map<std::string, int>& acknowledged) {
    for (const auto& [player, time] : acknowledged) {
        const auto reply = client.Get(("/RaceTimers%201/4/" + player + ".json").c_str());
        ASSERT_TRUE(reply);
        // A body of null has no Time to read, so the check stops here.
        ASSERT_NE(reply->body, "null") << player;
        EXPECT_LE(std::stoi(nlohmann::json::parse(reply->body)["Time"].get<std::string>()), time);
    }
}

} // namespace tv::testing
