// Several `torvane-server records` processes on one PostgreSQL database: one tree, tokens
// good at any process that shares the key, writes acknowledged by a process that is killed
// still there; and the move of a tree from SQLite to PostgreSQL with `torvane-server copy`.

#include "server/postgres/TestCluster.h"

#include "support/KillMidWrites.h"
#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace tv::testing {
namespace {

// The header the server expects on writes and on reads of a user entry.
httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// `count` servers on database `url`, each with its own data folder holding the first one's keys.
std::vector<std::unique_ptr<RecordsServerProcess>> StartServers(const ScratchFolder& folder, const std::string& url,
                                                                int count) {
    // Order matters here: server 0 has to be constructed before the others, because its key files
    // are copied from its folder. copy_file throws if the target exists, so a count above 1 needs
    // a fresh folder, while a count of 1 can be repeated on the same folder and keeps its keys.
    // Nothing is checked here; callers must assert Started() themselves.
    std::vector<std::unique_ptr<RecordsServerProcess>> servers;
    for (int i = 0; i < count; ++i) {
        const auto data = folder.path() / ("server" + std::to_string(i));
        if (i > 0) {
            std::filesystem::create_directories(data);
            // With the same keys in each folder, a token issued by one process is accepted by the
            // others.
            for (const char* name : {"token.key", "ticket.key"})
                std::filesystem::copy_file(folder.path() / "server0" / name, data / name);
        }
        servers.push_back(std::make_unique<RecordsServerProcess>(
            RecordsServerProcess::Settings{data, {"--storage", url, "--connections", "4"}, true}));
    }
    return servers;
}

// Returns the raw reply, so comparing two boards covers order and formatting too. %22 is a double
// quote, which makes the query orderBy="Time". Without a reply the text is "no answer".
std::string Board(httplib::Client& client, const std::string& race) {
    const auto reply = client.Get(("/RaceTimers%201/" + race + ".json?orderBy=%22Time%22").c_str());
    return reply ? reply->body : "no answer";
}

// First passes one player from process to process, then lets nine threads write that player's time
// through all three at once.
TEST(PostgresServersTest, ServersOnOneDatabaseServeOneTreeAndKeepTheFastestOfAllTheirWrites) {
    ScratchFolder folder("pg-servers");
    const auto url = TestCluster::DatabaseFor(folder.path());
    const auto servers = StartServers(folder, url, 3);
    for (const auto& server : servers) ASSERT_TRUE(server->Started()) << server->Output();
    auto first = servers[0]->Client();
    auto second = servers[1]->Client();
    auto third = servers[2]->Client();

    // Registered at one, signed in at another (the secret is in the shared database), written
    // at a third with that token, read everywhere.
    const auto player = SignIn(first, "Shared");
    ASSERT_FALSE(player.token.empty());
    const nlohmann::json login = {{"id", player.id}, {"secret", player.secret}};
    // Signing in at the second server with the secret the first one gave out gives a second token,
    // used below at the third.
    const auto token = second.Post("/auth/token", login.dump(), "application/json");
    ASSERT_EQ(token->status, 200);
    const std::string secondToken = nlohmann::json::parse(token->body)["token"];
    EXPECT_EQ(PutRace(third, secondToken, "1", player.id, RaceBody(player.id, "Shared", "70000"))->status, 200);
    const std::string user = R"({"ID":")" + player.id + R"(","Name":"Shared","Coins":3})";
    EXPECT_EQ(first.Put(("/Users/" + player.id + ".json").c_str(), Bearer(player.token), user, "application/json")->status,
              200);
    // Written through the first server with its token, read through the third with the second's.
    // The body must match the string sent, character for character.
    EXPECT_EQ(third.Get(("/Users/" + player.id + ".json").c_str(), Bearer(secondToken))->body, user);
    EXPECT_EQ(Board(first, "1"), Board(second, "1"));
    EXPECT_EQ(Board(first, "1"), Board(third, "1"));
    // Two servers that failed to reply would both give "no answer" and compare equal; finding the
    // time rules that out.
    EXPECT_NE(Board(first, "1").find("70000"), std::string::npos);

    // One player's writes spread over the three processes at once: the fastest acknowledged stays.
    std::atomic<int> fastest{1 << 30};
    std::vector<std::thread> writers;
    for (int w = 0; w < 9; ++w) {
        writers.emplace_back([&, w] {
            // Thread w talks to server w % 3, so each process gets three of the nine threads, or
            // 60 of the 180 writes. Each thread has a client of its own.
            auto client = servers[static_cast<std::size_t>(w % 3)]->Client();
            // Seeds are fixed per thread, so only the interleaving of the writes differs from run
            // to run.
            std::mt19937 random(static_cast<unsigned>(w) + 7);
            for (int i = 0; i < 20; ++i) {
                // From 20000 to 20000 + 39 * 1000 + 99 = 59099. The last part stays below 100, as
                // the packed time format has it.
                const int time = 20000 + static_cast<int>(random() % 40) * 1000 + static_cast<int>(random() % 100);
                const auto reply = PutRace(client, player.token, "2", player.id, RaceBody(player.id, "Shared", std::to_string(time)));
                // A 409 counts as an answer as well: it refuses a time as not faster than the
                // stored one. If it were given wrongly, the stored time would end up above this
                // minimum and the last check would fail. Lost replies are skipped.
                if (reply && (reply->status == 200 || reply->status == 409)) {
                    int seen = fastest.load();
                    // Lowers the shared minimum without a lock. A failed exchange reloads seen,
                    // and the loop stops once this time is no longer lower, so a slower thread
                    // cannot overwrite a faster value.
                    while (time < seen && !fastest.compare_exchange_weak(seen, time)) {
                    }
                }
            }
        });
    }
    for (auto& writer : writers) writer.join();
    // Asks each process in turn, so one still answering with an older time of its own would be
    // found.
    for (auto* client : {&first, &second, &third}) {
        const auto stored = nlohmann::json::parse(client->Get(("/RaceTimers%201/2/" + player.id + ".json").c_str())->body);
        EXPECT_EQ(stored["Time"], std::to_string(fastest.load()));
    }
}

// The database outlives the killed process. A new server on the same folder and URL must hand back
// what the old one had acknowledged.
TEST(PostgresServersTest, EveryAcknowledgedWriteSurvivesAKillOfItsServerMidWrites) {
    ScratchFolder folder("pg-kill");
    const auto url = TestCluster::DatabaseFor(folder.path());
    std::map<std::string, int> acknowledged; // player -> fastest acknowledged time
    {
        auto servers = StartServers(folder, url, 1);
        ASSERT_TRUE(servers[0]->Started()) << servers[0]->Output();
        // The map comes from the replies received before the kill, so writes that got no answer
        // are not held against the server.
        acknowledged = WriteThenKill(*servers[0]);
    }
    const auto restarted = StartServers(folder, url, 1);
    ASSERT_TRUE(restarted[0]->Started()) << restarted[0]->Output();
    auto client = restarted[0]->Client();
    // Guards the next check, which would have nothing to compare if no write had been
    // acknowledged.
    ASSERT_EQ(acknowledged.size(), 6u);
    ExpectAcknowledgedWritesKept(client, acknowledged);
}

// Compares raw replies from before and after the move, then uses a token and a secret issued by
// the old server at the new one.
TEST(PostgresServersTest, ATreeMovedFromSqliteServesTheSameBoardsSecretsAndTokens) {
    ScratchFolder folder("pg-move");
    const auto url = TestCluster::DatabaseFor(folder.path());
    // Must be the folder StartServers gives to server 0. The PostgreSQL server started below then
    // finds the old key files, without which the old tokens would fail.
    const auto data = folder.path() / "server0";
    std::vector<SignedInPlayer> players;
    std::string board;
    std::string user;
    {
        RecordsServerProcess sqlite({data, {}, true});
        ASSERT_TRUE(sqlite.Started()) << sqlite.Output();
        auto client = sqlite.Client();
        // Chosen for ordering: 9000 comes before 83045 by value but after it as text, and 83045
        // appears twice, so the order of a tie has to survive the move as well.
        const std::vector<std::string> times = {"83045", "9000", "83045", "5999099"};
        for (std::size_t i = 0; i < times.size(); ++i) {
            players.push_back(SignIn(client, "P" + std::to_string(i)));
            ASSERT_EQ(PutRace(client, players[i].token, "3", players[i].id, RaceBody(players[i].id, "P" + std::to_string(i), times[i], std::to_string(i + 1)))->status, 200);
        }
        // The negative number has to come through the copy unchanged too.
        user = R"({"ID":")" + players[0].id + R"(","Name":"P0","Coins":-7})";
        ASSERT_EQ(client.Put(("/Users/" + players[0].id + ".json").c_str(), Bearer(players[0].token), user,
                             "application/json")->status, 200);
        board = Board(client, "3");
        // Copied while the old server still runs: the file is only read.
        std::string output;
        ASSERT_EQ(RecordsServerProcess::RunToExit({"copy", "--from", "sqlite:" + (data / "records.db").string(), "--to", url}, output), 0) << output;
        // Four players registered and raced, but only the first wrote a user entry.
        EXPECT_NE(output.find("4 race records, 4 players, 1 users"), std::string::npos) << output;
    }
    // Copying again finds everything there and changes nothing.
    std::string output;
    ASSERT_EQ(RecordsServerProcess::RunToExit({"copy", "--from", "sqlite:" + (data / "records.db").string(), "--to", url}, output), 0) << output;

    const auto servers = StartServers(folder, url, 1);
    ASSERT_TRUE(servers[0]->Started()) << servers[0]->Output();
    auto client = servers[0]->Client();
    // Must come before the write below, which changes race 3's board.
    EXPECT_EQ(Board(client, "3"), board);
    EXPECT_EQ(client.Get(("/Users/" + players[0].id + ".json").c_str(), Bearer(players[0].token))->body, user);
    // The old token (same keys) and the old secret both still work.
    EXPECT_EQ(PutRace(client, players[1].token, "3", players[1].id, RaceBody(players[1].id, "P1", "8099"))->status, 200);
    const nlohmann::json login = {{"id", players[2].id}, {"secret", players[2].secret}};
    EXPECT_EQ(client.Post("/auth/token", login.dump(), "application/json")->status, 200);

    // What is not a records file is refused, naming it, and nothing is written.
    const auto notes = folder.path() / "notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before copy
    // opens the file.
    std::ofstream(notes) << "not a database\n";
    for (const auto& from : {notes, folder.path() / "missing.db"}) {
        EXPECT_EQ(RecordsServerProcess::RunToExit({"copy", "--from", "sqlite:" + from.string(), "--to", url}, output), 1);
        EXPECT_NE(output.find(from.string()), std::string::npos) << output;
    }
    // A source that is not SQLite counts as a wrong argument: exit code 2 and a message naming the
    // option, where an unusable file above gives 1 and a message naming the path.
    EXPECT_EQ(RecordsServerProcess::RunToExit({"copy", "--from", url, "--to", url}, output), 2);
    EXPECT_NE(output.find("--from"), std::string::npos) << output;
}

} // namespace
} // namespace tv::testing
