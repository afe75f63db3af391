// The records server as the game meets it: the built binary on 127.0.0.1, real HTTP, a real
// SQLite file, stopped by its PID.

#include "support/KillMidWrites.h"
#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace tv {
namespace {

using testing::PutRace;
using testing::RaceBody;
using testing::RecordsServerProcess;
using testing::ScratchFolder;
using testing::SignIn;

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as "".
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// One server and one store serve the whole suite, so tests keep apart by signing in their own
// players and using their own races. The board test compares all of race 5 and another test
// expects race 9 to be empty: a new test that writes to either would break them.
class RecordsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder("records-server");
        // The last value is false only in the two tests further down that check the rate limits.
        server_ = new RecordsServerProcess({folder_->path() / "data", {}, true});
    }
    // The server goes first because its data lives inside the folder.
    static void TearDownTestSuite() {
        delete server_;
        delete folder_;
    }
    // A fatal failure here keeps the test body from running, so a server that did not start is
    // reported with its output instead of as a series of failed requests.
    void SetUp() override { ASSERT_TRUE(server_->Started()) << server_->Output(); }

    static ScratchFolder* folder_;
    static RecordsServerProcess* server_;
};
ScratchFolder* RecordsServerTest::folder_ = nullptr;
RecordsServerProcess* RecordsServerTest::server_ = nullptr;

TEST_F(RecordsServerTest, PortFileHoldsTheBoundPortInDecimalAndANewline) {
    EXPECT_EQ(ReadAll(folder_->path() / "data" / "port"), std::to_string(server_->Port()) + "\n");
}

// Stores one race record and one user, takes a snapshot of both, sends a table of requests that
// must all be refused, then compares the snapshots. A request that is refused but still changes
// either record fails at the end.
TEST_F(RecordsServerTest, RefusedRequestsNameTheRuleAndLeaveTheTreeAsItWas) {
    auto client = server_->Client();
    const auto owner = SignIn(client, "Owner");
    const auto other = SignIn(client, "Other");
    ASSERT_FALSE(owner.token.empty());
    // The stored time is 83045, so the 80000 used in most cases below would be accepted as faster.
    // That leaves the one thing wrong in each of those cases as the reason for the refusal.
    ASSERT_EQ(PutRace(client, owner.token, "3", owner.id, RaceBody(owner.id, "Owner", "83045", "2"))->status, 200);
    const std::string userBody = R"({"ID":")" + owner.id + R"(","Name":"Owner","Coins":5})";
    ASSERT_EQ(client.Put(("/Users/" + owner.id + ".json").c_str(), Bearer(owner.token), userBody,
                         "application/json")->status, 200);
    const std::string racePath = "/RaceTimers%201/3.json";
    const std::string userPath = "/Users/" + owner.id + ".json";
    const auto raceBefore = client.Get(racePath.c_str())->body;
    const auto userBefore = client.Get(userPath.c_str(), Bearer(owner.token))->body;

    const std::string own = "/RaceTimers%201/3/" + owner.id + ".json";
    // The defaults make a valid record, so a case spells out only the part it breaks.
    const auto body = [&](const std::string& time, const std::string& name = "Owner", const std::string& place = "1") {
        return RaceBody(owner.id, name, time, place);
    };
    // An empty `token` sends no Authorization header. `message` need only occur somewhere in the
    // reply, so an empty one accepts any body.
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string token;
        std::string body;
        int status;
        std::string message;
    };
    // Replaces the last two characters and keeps the length. The choice depends on the last one,
    // so the result is sure to differ: a token ending in A gets BB, any other gets AA.
    const std::string forged = owner.token.substr(0, owner.token.size() - 2) + (owner.token.back() == 'A' ? "BB" : "AA");
    // Several cases sit one step past a limit: a name of 33, a path of 33 keys, a limit of 1001,
    // and coins of 2147483648, one more than a signed 32-bit integer holds. 83100 fails because
    // the last three digits of a time may only run from 000 to 099. In the two 409 cases the reply
    // carries the stored record: the slower time is sent with place 1, yet the answer must show
    // place 2. The escaped slash must be refused as part of a key, not taken as a separator.
    const std::vector<Case> cases = {
        {"no token", "PUT", own, "", body("80000"), 401, "sign-in"},
        {"forged token", "PUT", own, forged, body("80000"), 401, "token not valid"},
        {"token of another id", "PUT", own, other.token, body("80000"), 403, "another player"},
        {"race beyond the list", "PUT", "/RaceTimers%201/11/" + owner.id + ".json", owner.token, body("80000"), 403, "not writable"},
        {"race 0", "PUT", "/RaceTimers%201/0/" + owner.id + ".json", owner.token, body("80000"), 403, "not writable"},
        {"the race node", "PUT", racePath, owner.token, "{}", 403, "not writable"},
        {"the root", "PUT", "/.json", owner.token, "{}", 403, "not writable"},
        {"below a record", "PUT", "/RaceTimers%201/3/" + owner.id + "/Time.json", owner.token, "\"1\"", 403, "not writable"},
        {"other player's user", "PUT", "/Users/" + other.id + ".json", owner.token, userBody, 403, "another player"},
        {"not JSON", "PUT", own, owner.token, "{\"ID\":", 400, "body: /ID: not valid JSON"},
        {"not an object", "PUT", own, owner.token, "[1]", 400, "body"},
        {"ID not the key", "PUT", own, owner.token, RaceBody(other.id, "Owner", "80000"), 400, "ID"},
        {"empty name", "PUT", own, owner.token, body("80000", ""), 400, "Name: empty"},
        {"name of 33", "PUT", own, owner.token, body("80000", std::string(33, 'n')), 400, "Name: over 32"},
        {"control character", "PUT", own, owner.token, body("80000", "a\tb"), 400, "Name: control"},
        {"leading zero", "PUT", own, owner.token, body("083045"), 400, "Time: no leading zero"},
        {"time 0", "PUT", own, owner.token, body("0"), 400, "Time"},
        {"not digits", "PUT", own, owner.token, body("8304a"), 400, "Time: digits"},
        {"over the top", "PUT", own, owner.token, body("5999100"), 400, "Time: over"},
        {"hundredths 100", "PUT", own, owner.token, body("83100"), 400, "Time: hundredths"},
        {"eight digits", "PUT", own, owner.token, body("12006000"), 400, "Time: over"},
        {"time as a number", "PUT", own, owner.token, R"({"ID":")" + owner.id + R"(","Name":"O","Time":83045,"Place":"1"})", 400, "Time: must be a string"},
        {"place 0", "PUT", own, owner.token, body("80000", "Owner", "0"), 400, "Place"},
        {"place 100", "PUT", own, owner.token, body("80000", "Owner", "100"), 400, "Place"},
        {"place 01", "PUT", own, owner.token, body("80000", "Owner", "01"), 400, "Place"},
        {"extra member", "PUT", own, owner.token, R"({"ID":")" + owner.id + R"(","Name":"O","Time":"80000","Place":"1","X":"1"})", 400, "X: not a member"},
        {"missing member", "PUT", own, owner.token, R"({"ID":")" + owner.id + R"(","Name":"O","Time":"80000"})", 400, "Place: missing"},
        {"coins over 32 bits", "PUT", userPath, owner.token, R"({"ID":")" + owner.id + R"(","Name":"O","Coins":2147483648})", 400, "Coins"},
        {"equal time", "PUT", own, owner.token, body("83045", "Owner", "1"), 409, owner.id},
        {"slower time", "PUT", own, owner.token, body("83046", "Owner", "1"), 409, "\"Place\":\"2\""},
        {"dot in a key", "PUT", "/RaceTimers%201/3/a.b.json", owner.token, body("80000"), 400, "key contains '.'"},
        {"escaped slash in a key", "PUT", "/RaceTimers%201/3%2F" + owner.id + ".json", owner.token, body("80000"), 400, "key contains '/'"},
        {"empty key", "PUT", "/RaceTimers%201//" + owner.id + ".json", owner.token, body("80000"), 400, "empty key"},
        {"control in a key", "PUT", "/RaceTimers%201/3/%01.json", owner.token, body("80000"), 400, "control"},
        {"broken escape", "PUT", "/RaceTimers%201/3/%G1.json", owner.token, body("80000"), 400, "percent"},
        {"too deep", "GET", "/" + [] { std::string p; for (int i = 0; i < 33; ++i) p += (i ? "/" : "") + std::string("k"); return p; }() + ".json", "", "", 400, "deeper than 32"},
        {"body over 1 KiB", "PUT", own, owner.token, body("80000", std::string(1100, 'n')), 413, ""},
        {"path over 1 KiB", "GET", "/RaceTimers%201/3/" + std::string(1100, 'k') + ".json", "", "", 413, "path over 1 KiB"},
        {"delete", "DELETE", own, owner.token, "", 405, "only GET and PUT"},
        {"read the root", "GET", "/.json", "", "", 403, "not readable"},
        {"read all races", "GET", "/RaceTimers%201.json", "", "", 403, "not readable"},
        {"read all users", "GET", "/Users.json", owner.token, "", 403, "not readable"},
        {"read another user", "GET", "/Users/" + other.id + ".json", owner.token, "", 403, "another player"},
        {"read a user unsigned", "GET", userPath, "", "", 401, "sign-in"},
        {"order by name", "GET", racePath + "?orderBy=%22Name%22", "", "", 400, "orderBy"},
        {"limit 0", "GET", racePath + "?orderBy=%22Time%22&limit=0", "", "", 400, "limit"},
        {"limit 1001", "GET", racePath + "?orderBy=%22Time%22&limit=1001", "", "", 400, "limit"},
        {"read with a forged token", "GET", racePath, forged, "", 401, "token not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto headers = c.token.empty() ? httplib::Headers{} : Bearer(c.token);
        // Any method other than PUT and GET is sent as DELETE, so a case with a further method
        // needs a branch here.
        httplib::Result reply = c.method == "PUT"   ? client.Put(c.path.c_str(), headers, c.body, "application/json")
                                : c.method == "GET" ? client.Get(c.path.c_str(), headers)
                                                    : client.Delete(c.path.c_str(), headers);
        // No reply at all ends the test here, since the next lines dereference it.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << reply->body;
        EXPECT_NE(reply->body.find(c.message), std::string::npos) << reply->body;
    }
    EXPECT_EQ(client.Get(racePath.c_str())->body, raceBefore);
    EXPECT_EQ(client.Get(userPath.c_str(), Bearer(owner.token))->body, userBefore);
    // Stronger than the snapshot: the user must read back byte for byte as it was sent, with the
    // same member order and no added spaces.
    EXPECT_EQ(client.Get(userPath.c_str(), Bearer(owner.token))->body, userBody);
}

// Follows one player's record through a first write, a refused tie and a faster replacement, and
// reads it back after each step. The comparisons are on raw text, so member order and the quotes
// around numbers count too.
TEST_F(RecordsServerTest, ARaceRecordIsStoredAsFourStringsInOrderAndAFasterOneReplacesItWhole) {
    auto client = server_->Client();
    const auto player = SignIn(client, "Red");
    const std::string path = "/RaceTimers%201/1/" + player.id + ".json";
    const auto first = PutRace(client, player.token, "1", player.id, RaceBody(player.id, "Red", "83045", "3"));
    ASSERT_EQ(first->status, 200);
    const std::string stored = R"({"ID":")" + player.id + R"(","Name":"Red","Time":"83045","Place":"3"})";
    EXPECT_EQ(client.Get(path.c_str())->body, stored);
    // A path may go below a record for reading, and the member comes back as a JSON string with
    // its quotes. Writing to such a path is refused in the test above.
    EXPECT_EQ(client.Get(("/RaceTimers%201/1/" + player.id + "/Time.json").c_str())->body, "\"83045\"");

    // The place is better but the time is equal, so the record stays: only a lower time replaces
    // it.
    EXPECT_EQ(PutRace(client, player.token, "1", player.id, RaceBody(player.id, "Red", "83045", "1"))->status, 409);
    EXPECT_EQ(client.Get(path.c_str())->body, stored);
    // One less than 83045 is enough. Name and place change along with the time, which shows that
    // the record is replaced and not merged.
    EXPECT_EQ(PutRace(client, player.token, "1", player.id, RaceBody(player.id, "Red2", "83044", "1"))->status, 200);
    EXPECT_EQ(client.Get(path.c_str())->body,
              R"({"ID":")" + player.id + R"(","Name":"Red2","Time":"83044","Place":"1"})");
    // A player without a record, and below a race without any, read as the JSON text null.
    EXPECT_EQ(client.Get(("/RaceTimers%201/1/" + testing::NewPlayerId() + ".json").c_str())->body, "null");
    EXPECT_EQ(client.Get("/RaceTimers%201/9.json")->body, "null");
}

TEST_F(RecordsServerTest, TheBoardIsOrderedByTheValueOfTimeWithTiesByKey) {
    auto client = server_->Client();
    std::vector<testing::SignedInPlayer> players;
    for (int i = 0; i < 4; ++i) players.push_back(SignIn(client, "P" + std::to_string(i)));
    // Chosen so that text order and numeric order differ. As text, "100000" would come first and
    // "9000" last; by value the order is 9000, 83045, 83045, 100000. The second and fourth players
    // tie.
    const std::vector<std::string> times = {"100000", "83045", "9000", "83045"};
    for (std::size_t i = 0; i < players.size(); ++i) {
        ASSERT_EQ(PutRace(client, players[i].token, "5", players[i].id,
                          RaceBody(players[i].id, "P" + std::to_string(i), times[i]))->status, 200);
    }
    // The ids are generated anew, so which of the tied players comes first is worked out here by
    // comparing the keys.
    std::string tiedFirst = std::min(players[1].id, players[3].id);
    std::string tiedSecond = std::max(players[1].id, players[3].id);
    const std::vector<std::string> expected = {players[2].id, tiedFirst, tiedSecond, players[0].id};
    // The field name is accepted with or without the JSON quotes (%22).
    for (const char* query : {"?orderBy=%22Time%22", "?orderBy=Time"}) {
        SCOPED_TRACE(query);
        // ordered_json keeps the members as they stood in the reply. Plain nlohmann::json sorts
        // its keys and would hide the order under test.
        const auto board = nlohmann::ordered_json::parse(client.Get((std::string("/RaceTimers%201/5.json") + query).c_str())->body);
        std::vector<std::string> keys;
        for (const auto& [key, value] : board.items()) keys.push_back(key);
        EXPECT_EQ(keys, expected);
    }
    // The limit has to apply after sorting: the two left must start with the 9000 of the third
    // player.
    const auto limited = nlohmann::ordered_json::parse(client.Get("/RaceTimers%201/5.json?orderBy=%22Time%22&limit=2")->body);
    ASSERT_EQ(limited.size(), 2u);
    EXPECT_EQ(limited.begin().key(), players[2].id);
}

// Eight threads send 25 times each for the same player and race. Whatever order the server handles
// them in, the lowest of the 200 must be the one left.
TEST_F(RecordsServerTest, ParallelWritesOfOnePlayerKeepTheFastest) {
    auto client = server_->Client();
    const auto player = SignIn(client, "Racer");
    // Starts above any time the writers can produce, the highest being 109099, so the first
    // answered write lowers it.
    std::atomic<int> fastest{1 << 30};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            // Each thread has a client of its own, so the requests can really overlap instead of
            // queuing on one connection.
            auto own = server_->Client();
            // Seeded with the thread's number: the times are the same on every run, and only their
            // interleaving varies.
            std::mt19937 random(static_cast<unsigned>(w));
            for (int i = 0; i < 25; ++i) {
                // Gives 60000 to 109099 with the last three digits at most 099, so no time is
                // refused for its form.
                const int time = 60000 + static_cast<int>(random() % 50) * 1000 + static_cast<int>(random() % 100);
                const auto reply = PutRace(own, player.token, "2", player.id, RaceBody(player.id, "Racer", std::to_string(time)));
                // Refused times count too. A 409 should mean that the stored time was already as
                // low, so counting it cannot change the minimum; if the server wrongly refused a
                // faster time, `fastest` would end below the stored one and the test would fail.
                if (reply && (reply->status == 200 || reply->status == 409)) {
                    int seen = fastest.load();
                    // Lowers the shared minimum without a lock. A failed exchange puts the current
                    // value in `seen`, so the condition is checked afresh: with time 65000 and
                    // seen 70000, if another thread has just stored 64000, the exchange fails,
                    // seen becomes 64000 and the loop ends.
                    while (time < seen && !fastest.compare_exchange_weak(seen, time)) {
                    }
                }
            }
        });
    }
    // All writers must be done before the stored record and `fastest` are compared.
    for (auto& writer : writers) writer.join();
    const auto stored = nlohmann::json::parse(client.Get(("/RaceTimers%201/2/" + player.id + ".json").c_str())->body);
    EXPECT_EQ(stored["Time"], std::to_string(fastest.load()));
}

TEST_F(RecordsServerTest, AnswersAreJsonAndNeverCompressedWhateverTheClientAccepts) {
    auto client = server_->Client();
    for (const char* accepted : {"br", "gzip, deflate", "br;q=1.0, gzip;q=0.5", "identity"}) {
        SCOPED_TRACE(accepted);
        // One fixed answer and one board, so both a constant reply and one built from the store
        // are covered.
        for (const char* path : {"/health", "/RaceTimers%201/1.json?orderBy=%22Time%22"}) {
            const auto reply = client.Get(path, {{"Accept-Encoding", accepted}});
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 200);
            EXPECT_FALSE(reply->has_header("Content-Encoding")) << reply->get_header_value("Content-Encoding");
            EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
        }
        EXPECT_EQ(client.Get("/health", {{"Accept-Encoding", accepted}})->body, R"({"ok":true})");
    }
}

// Each refusal is checked by its status: 409 for an id already taken, 400 for a malformed
// registration, 401 for credentials that do not match.
TEST_F(RecordsServerTest, RegistrationAndTokenRefuseWhatTheyShould) {
    auto client = server_->Client();
    const auto player = SignIn(client, "Once");
    ASSERT_FALSE(player.token.empty());
    const auto post = [&](const char* path, const nlohmann::json& body) {
        return client.Post(path, body.dump(), "application/json");
    };
    // SignIn has already registered this id, so a second registration must fail even under another
    // name.
    EXPECT_EQ(post("/auth/register", {{"id", player.id}, {"name", "Again"}})->status, 409);
    EXPECT_EQ(post("/auth/register", {{"id", "short"}, {"name", "X"}})->status, 400);
    EXPECT_EQ(post("/auth/register", {{"id", testing::NewPlayerId()}, {"name", ""}})->status, 400);
    EXPECT_EQ(post("/auth/register", {{"id", testing::NewPlayerId()}})->status, 400);
    // The right secret with one character added: a comparison of only the leading part would let
    // it through.
    EXPECT_EQ(post("/auth/token", {{"id", player.id}, {"secret", player.secret + "A"}})->status, 401);
    std::string wrong = player.secret;
    // Picks a letter that differs from the present one, so the secret is sure to be wrong while
    // its length stays right.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_EQ(post("/auth/token", {{"id", player.id}, {"secret", wrong}})->status, 401);
    // An unknown id gets the same status as a wrong secret.
    EXPECT_EQ(post("/auth/token", {{"id", testing::NewPlayerId()}, {"secret", player.secret}})->status, 401);
    // The right pair still works after the failed attempts, so they have not locked the player
    // out.
    EXPECT_EQ(post("/auth/token", {{"id", player.id}, {"secret", player.secret}})->status, 200);
    // A token is never written to the log.
    EXPECT_EQ(server_->Output().find(player.token), std::string::npos);
    EXPECT_EQ(server_->Output().find(player.secret), std::string::npos);
}

// Three servers with separate data folders: the second gets copies of the first one's keys, the
// third makes its own. A token issued by the first must work on the second and fail on the third.
TEST(RecordsServerProcessTest, ServersSharingTheKeyAcceptEachOthersTokens) {
    ScratchFolder folder("records-shared-key");
    RecordsServerProcess first({folder.path() / "a", {}, true});
    ASSERT_TRUE(first.Started()) << first.Output();
    // The order matters. The first server has to be up before its key files can be copied, and the
    // copies must be in place before the second starts, or it would make keys of its own.
    std::filesystem::create_directories(folder.path() / "b");
    for (const char* name : {"token.key", "ticket.key"})
        std::filesystem::copy_file(folder.path() / "a" / name, folder.path() / "b" / name);
    RecordsServerProcess second({folder.path() / "b", {}, true});
    RecordsServerProcess stranger({folder.path() / "c", {}, true});
    ASSERT_TRUE(second.Started() && stranger.Started());
    auto client = first.Client();
    const auto player = SignIn(client);
    const auto body = RaceBody(player.id, "Shared", "70000");
    auto secondClient = second.Client();
    auto strangerClient = stranger.Client();
    // The player registered only with the first server, and the stores are separate, so the token
    // alone must be enough here.
    EXPECT_EQ(PutRace(secondClient, player.token, "1", player.id, body)->status, 200);
    EXPECT_EQ(PutRace(strangerClient, player.token, "1", player.id, body)->status, 401);
}

TEST(RecordsServerProcessTest, EveryAcknowledgedWriteSurvivesAKillMidWrites) {
    ScratchFolder folder("records-kill");
    std::map<std::string, int> acknowledged; // player -> fastest acknowledged time
    {
        // The inner scope destroys this process object before another server opens the same store.
        RecordsServerProcess server({folder.path(), {}, true});
        ASSERT_TRUE(server.Started()) << server.Output();
        acknowledged = testing::WriteThenKill(server);
    }
    RecordsServerProcess restarted({folder.path(), {}, true});
    ASSERT_TRUE(restarted.Started()) << restarted.Output();
    auto client = restarted.Client();
    // Without this count, an empty or partial map would let the check below pass having compared
    // little or nothing.
    ASSERT_EQ(acknowledged.size(), 6u);
    testing::ExpectAcknowledgedWritesKept(client, acknowledged);
}

// Tries four starts that must fail: a foreign file as the store, a damaged database, a malformed
// key and an address open to other machines. A bad store or key exits with 1, a refused address
// with 2, and the output must name the cause. Both store files must be left byte for byte as they
// were.
TEST(RecordsServerProcessTest, StartStopsOnADamagedStoreOrKeyAndOnAnAddressOffLoopback) {
    ScratchFolder folder("records-refuse");
    const auto data = folder.path() / "data";
    std::filesystem::create_directories(data);
    {
        // Run once and stopped in order, so that the folder holds real keys and a real database to
        // damage later.
        RecordsServerProcess fresh({data, {}, true});
        ASSERT_TRUE(fresh.Started());
        EXPECT_EQ(fresh.Stop(SIGTERM), 0);
    }
    const std::string garbage = "this is no database, but a player's notes\n" + std::string(5000, 'x');
    const auto otherStore = folder.path() / "other.db";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // server is started on them.
    std::ofstream(otherStore, std::ios::binary) << garbage;
    std::string output;
    const std::vector<std::string> base{"records", "--listen", "127.0.0.1:0", "--data-dir", data.string()};
    // Works on a copy, so `base` stays as it is for the start without extra arguments.
    auto with = [&](std::vector<std::string> extra) {
        auto args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    EXPECT_EQ(RecordsServerProcess::RunToExit(with({"--storage", "sqlite:" + otherStore.string()}), output), 1);
    EXPECT_NE(output.find(otherStore.string()), std::string::npos) << output;
    // The file belongs to someone else as far as the server can tell, so refusing it must not
    // alter it.
    EXPECT_EQ(ReadAll(otherStore), garbage);

    // A real database with a damaged page: found by the check before anything is written.
    auto stored = ReadAll(data / "records.db");
    ASSERT_GT(stored.size(), 4096u);
    // Leaves the first 4096 bytes, with SQLite's file header, and 8 more as they were. The file is
    // still recognised as a database, and the damage shows only when its later content is checked.
    for (std::size_t i = 4096 + 8; i < stored.size(); ++i) stored[i] = static_cast<char>(0xA5);
    // A leftover write-ahead log could supply intact pages in place of the damaged ones. Removing
    // a file that is not there is no error, so this holds whether or not the stop above cleaned
    // up.
    std::filesystem::remove(data / "records.db-wal");
    std::filesystem::remove(data / "records.db-shm");
    std::ofstream(data / "records.db", std::ios::binary | std::ios::trunc) << stored;
    EXPECT_EQ(RecordsServerProcess::RunToExit(base, output), 1);
    EXPECT_NE(output.find("records.db"), std::string::npos) << output;
    EXPECT_EQ(ReadAll(data / "records.db"), stored);

    std::filesystem::create_directories(folder.path() / "keys");
    std::ofstream(folder.path() / "keys" / "token.key") << "not a key\n";
    EXPECT_EQ(RecordsServerProcess::RunToExit({"records", "--listen", "127.0.0.1:0", "--data-dir",
                                               (folder.path() / "keys").string()}, output), 1);
    EXPECT_NE(output.find("token.key"), std::string::npos) << output;

    EXPECT_EQ(RecordsServerProcess::RunToExit({"records", "--listen", "0.0.0.0:0", "--data-dir",
                                               (folder.path() / "x").string()}, output), 2);
    EXPECT_NE(output.find("loopback"), std::string::npos) << output;
}

// Makes a key pair, checks its permissions and sizes, then shows that neither a second keygen nor
// a server start replaces the token key.
TEST(RecordsServerProcessTest, KeygenWritesOwnerOnlyKeysAndRefusesToReplaceThem) {
    ScratchFolder folder("records-keygen");
    std::string output;
    const auto keys = folder.path() / "keys";
    ASSERT_EQ(RecordsServerProcess::RunToExit({"keygen", "--out", keys.string()}, output), 0) << output;
    for (const char* name : {"token.key", "ticket.key"}) {
        const auto status = std::filesystem::status(keys / name);
        // Exactly read and write for the owner: any bit for group or others, or an execute bit,
        // makes this fail.
        EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(ReadAll(keys / name).size(), 65u);
    }
    // Two equal files would mean that one key had been written twice.
    EXPECT_NE(ReadAll(keys / "token.key"), ReadAll(keys / "ticket.key"));
    const auto before = ReadAll(keys / "token.key");
    EXPECT_EQ(RecordsServerProcess::RunToExit({"keygen", "--out", keys.string()}, output), 1);
    EXPECT_EQ(ReadAll(keys / "token.key"), before);
    // A server started on that folder uses those keys rather than making new ones.
    RecordsServerProcess server({keys, {}, true});
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(ReadAll(keys / "token.key"), before);
}

// Uses up three limits in turn on one server: registrations, writes and reads. The order matters,
// because signing in also spends reads, and the write part needs two of the players registered
// first.
TEST(RecordsServerProcessTest, ShippedLimitsAnswer429WithRetryAfter) {
    ScratchFolder folder("records-limits");
    RecordsServerProcess server({folder.path(), {}, false});
    ASSERT_TRUE(server.Started()) << server.Output();
    auto client = server.Client();

    // Registrations: 10 per address, then none for a while.
    std::vector<testing::SignedInPlayer> players;
    for (int i = 0; i < 10; ++i) players.push_back(SignIn(client));
    for (const auto& player : players) ASSERT_FALSE(player.token.empty());
    // A new id and a proper name, so nothing but the limit can refuse this registration.
    const nlohmann::json extra = {{"id", testing::NewPlayerId()}, {"name", "Eleven"}};
    const auto refusedRegistration = client.Post("/auth/register", extra.dump(), "application/json");
    EXPECT_EQ(refusedRegistration->status, 429);
    EXPECT_TRUE(refusedRegistration->has_header("Retry-After"));

    // Writes: 10 per player at once, then 1 a second; another player still has all of its own.
    const auto& writer = players[0];
    for (int i = 0; i < 10; ++i) {
        // The times fall from 90000 to 89991, so each write beats the one before. Only the absence
        // of a 429 matters here.
        EXPECT_NE(PutRace(client, writer.token, "1", writer.id, RaceBody(writer.id, "W", std::to_string(90000 - i)))->status, 429);
    }
    int writeStatus = 0;
    std::string retryAfter;
    // The allowance refills while the requests run, so the write that meets the limit is not known
    // beforehand; up to ten more are tried. After the first 80000 the others are ties, but a 409
    // does not end the loop, only a 429 does.
    for (int i = 0; i < 10 && writeStatus != 429; ++i) {
        const auto reply = PutRace(client, writer.token, "1", writer.id, RaceBody(writer.id, "W", "80000"));
        writeStatus = reply->status;
        retryAfter = reply->get_header_value("Retry-After");
    }
    EXPECT_EQ(writeStatus, 429);
    EXPECT_EQ(retryAfter, "1");
    // Sent while the first player is held back, from the same address: the write limit has to be
    // counted per player.
    EXPECT_EQ(PutRace(client, players[1].token, "1", players[1].id, RaceBody(players[1].id, "V", "80000"))->status, 200);

    // Reads: 100 per address, then 50 a second (the sign-ins above took 10 of them).
    int answered = 0;
    int readStatus = 0;
    retryAfter.clear();
    // The cap keeps the loop finite if the limit is never met. Requests must go out faster than
    // the refill of 50 a second for the allowance to run dry.
    for (int i = 0; i < 1000 && readStatus != 429; ++i) {
        const auto reply = client.Get("/RaceTimers%201/1.json");
        readStatus = reply->status;
        retryAfter = reply->get_header_value("Retry-After");
        if (readStatus == 200) ++answered;
    }
    // 100 less the 10 spent on sign-ins leaves 90. Refills during the run can only add to that, so
    // this is a lower bound and not an exact count.
    EXPECT_GE(answered, 90);
    EXPECT_EQ(readStatus, 429);
    EXPECT_FALSE(retryAfter.empty());
}

// Sets small limits in a config file and meets each one once. With a read burst of 2 and no
// refill, every read counts: the token takes one and the first board request the other, so adding
// a read before the end would break the last two checks.
TEST(RecordsServerProcessTest, LimitsFromTheConfigFileReplaceTheShippedOnes) {
    ScratchFolder folder("records-config-limits");
    const auto config = folder.path() / "limits.toml";
    // Reads are limited here (2 at once, none after); writes and registrations are not met.
    std::ofstream(config) << "races = 3\nmax-path-bytes = 100\nmax-body-bytes = 100\nread-burst = 2\nread-rate = 0\n"
                             "write-burst = 1000\nregister-burst = 1000\n";
    RecordsServerProcess server({folder.path() / "data", {"--config", config.string()}, false});
    ASSERT_TRUE(server.Started()) << server.Output();
    auto client = server.Client();
    const auto player = SignIn(client); // takes one read (the token)
    ASSERT_FALSE(player.token.empty());
    EXPECT_EQ(PutRace(client, player.token, "3", player.id, RaceBody(player.id, "C", "70000"))->status, 200);
    // The same record as just accepted for race 3, but `races = 3` makes 3 the last one that can
    // be written.
    EXPECT_EQ(PutRace(client, player.token, "4", player.id, RaceBody(player.id, "C", "70000"))->status, 403);
    // A valid record of 103 bytes (the longest name, time and place) is over this body limit.
    const auto longest = RaceBody(player.id, std::string(32, 'n'), "5999099", "99");
    ASSERT_EQ(longest.size(), 103u);
    EXPECT_EQ(PutRace(client, player.token, "3", player.id, longest)->status, 413);
    // The path comes to 113 bytes: 18 before the key, 90 for the key and 5 for the ending.
    // Refusing it must not use up a read, or the next request would already get a 429.
    const auto longPath = client.Get(("/RaceTimers%201/3/" + std::string(90, 'k') + ".json").c_str());
    EXPECT_EQ(longPath->status, 413);
    EXPECT_NE(longPath->body.find("path over 100 bytes"), std::string::npos) << longPath->body;
    EXPECT_EQ(client.Get("/RaceTimers%201/3.json")->status, 200);
    // The same request as the line above: only the spent read allowance makes the difference.
    EXPECT_EQ(client.Get("/RaceTimers%201/3.json")->status, 429);
}

TEST(RecordsServerProcessTest, SigtermEndsTheServerWithExitCodeZero) {
    ScratchFolder folder("records-term");
    RecordsServerProcess server({folder.path(), {}, true});
    ASSERT_TRUE(server.Started());
    auto client = server.Client();
    // A request is answered first, so the signal reaches a server that has been at work and not
    // one still starting.
    EXPECT_EQ(client.Get("/RaceTimers%201/1.json")->status, 200);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    // Read after Stop has returned the exit code, when the last line must have reached the log.
    // That line shows that the server ended by its own shutdown path.
    EXPECT_NE(ReadAll(folder.path() / "server.log").find("records: stopped"), std::string::npos);
}

} // namespace
} // namespace tv
