// The records client as the game uses it, against both stores: the built records server on
// loopback and the embedded local store. Both must answer alike.

#include "platform/core/Log.h"
#include "platform/db/HttpStore.h"
#include "platform/services/RecordsDatabase.h"

#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <thread>

namespace tv {
namespace {

using testing::RaceBody;
using testing::RecordsServerProcess;
using testing::ScratchFolder;

// An upper limit for waiting, not a delay: a wait that finishes sooner returns sooner.
constexpr std::chrono::seconds kPatience{10};

struct Player {
    PlayerProfile profile;
    std::unique_ptr<Database> db;
};

// Turns the asynchronous read into a plain call: start it, let WaitIdle run until the callback has
// fired, then return the copy. The done flag tells a callback that came from a result that is
// still at its defaults.
DbReadResult Read(Database& db, const DbReference& ref) {
    DbReadResult got;
    bool done = false;
    ref.GetValueAsync([&](const DbReadResult& result) {
        got = result;
        done = true;
    });
    db.WaitIdle(kPatience);
    EXPECT_TRUE(done);
    return got;
}

// Reads one race ordered by Time. It has no done flag, so callers check completed on the result
// before they use the snapshot.
DbReadResult ReadBoard(Database& db, const std::string& race) {
    DbReadResult got;
    db.RootReference().Child("RaceTimers 1").Child(race).OrderByChild("Time").GetValueAsync(
        [&](const DbReadResult& result) { got = result; });
    db.WaitIdle(kPatience);
    return got;
}

// The write counterpart of Read. The returned status is the one handed to the callback, which may
// be Queued when no server could be reached.
DbWriteResult Write(Database& db, const DbReference& ref, const std::string& json) {
    DbWriteResult got;
    bool done = false;
    ref.SetRawJsonValueAsync(json, [&](const DbWriteResult& result) {
        got = result;
        done = true;
    });
    db.WaitIdle(kPatience);
    EXPECT_TRUE(done);
    return got;
}

// Record nodes lie at "RaceTimers 1"/race/player id, and a player may write only the node that
// carries their own id.
DbReference RaceRef(Database& db, const std::string& race, const std::string& player) {
    return db.RootReference().Child("RaceTimers 1").Child(race).Child(player);
}

// Runs each test once against the server ("Http") and once against the embedded store ("Local").
// The server and its data last for the whole suite while folder_ is new for each test, so a test
// that expects an exact or empty board needs a race number no other test writes to: 6 and 7 are
// taken by the board test.
class RecordsClientTest : public ::testing::TestWithParam<std::string> {
protected:
    // Runs once for both parameters, as starting a server process for each test would be slow.
    static void SetUpTestSuite() {
        serverFolder_ = new ScratchFolder("records-client-server");
        server_ = new RecordsServerProcess({serverFolder_->path(), {}, true});
    }
    static void TearDownTestSuite() {
        // The process goes first, because it works in the folder that is removed next.
        delete server_;
        delete serverFolder_;
    }

    // A player with their own data folder; every player of a test shares one local store.
    Player NewPlayer(const std::string& name) {
        // The counter gives each player a separate folder and so a separate profile and id.
        const auto own = folder_.path() / ("player" + std::to_string(players_++));
        std::filesystem::create_directories(own);
        Player player{PlayerProfile::LoadOrCreate(own), nullptr};
        // The name is set before the database is opened with this profile.
        player.profile.SetName(name);
        const bool http = GetParam() == "Http";
        // Over HTTP the players meet on the server, so each opens its own folder. Without a URL
        // the local store is used, and there the players must open the same folder to see each
        // other's records.
        player.db = OpenRecordsDatabase(http ? own : folder_.path(), http ? std::optional(server_->Url()) : std::nullopt,
                                        player.profile);
        return player;
    }

    // A fatal failure here skips the test body, so a server that did not start is reported once
    // with its output instead of as a string of failed reads.
    void SetUp() override { ASSERT_TRUE(server_->Started()) << server_->Output(); }

    ScratchFolder folder_{"records-client"};
    int players_ = 0;
    static ScratchFolder* serverFolder_;
    static RecordsServerProcess* server_;
};
ScratchFolder* RecordsClientTest::serverFolder_ = nullptr;
RecordsServerProcess* RecordsClientTest::server_ = nullptr;

TEST_P(RecordsClientTest, AnUploadIsStoredAsTheExactRecordAndKeptOnlyWhenFaster) {
    auto red = NewPlayer("Red");
    const auto ref = RaceRef(*red.db, "1", red.profile.Id());
    const std::string first = RaceBody(red.profile.Id(), "Red", "83045", "2");
    EXPECT_EQ(Write(*red.db, ref, first).status, DbWriteResult::Status::Stored);

    const auto own = Read(*red.db, ref);
    ASSERT_TRUE(own.completed);
    // The comparison is on the raw text, so field order and formatting must survive the round
    // trip, not just the values.
    EXPECT_EQ(own.snapshot.GetRawJsonValue(), first);
    EXPECT_EQ(own.snapshot.Child("Time").Text(), "83045");
    EXPECT_EQ(own.snapshot.Child("Place").Text(), "2");

    struct Step {
        const char* time;
        const char* place;
        DbWriteResult::Status status;
        const char* kept;
    };
    // An equal time counts as not faster, and a refused upload leaves the kept time as it was.
    // Going from 83045 to 83044 is the smallest gain that replaces the record.
    for (const auto& step : std::vector<Step>{{"83045", "1", DbWriteResult::Status::NotFaster, "83045"},
                                              {"90000", "1", DbWriteResult::Status::NotFaster, "83045"},
                                              {"83044", "1", DbWriteResult::Status::Stored, "83044"}}) {
        SCOPED_TRACE(step.time);
        EXPECT_EQ(Write(*red.db, ref, RaceBody(red.profile.Id(), "Red", step.time, step.place)).status, step.status);
        const auto now = Read(*red.db, ref);
        EXPECT_EQ(now.snapshot.Child("Time").Text(), step.kept);
    }
    EXPECT_EQ(Read(*red.db, ref).snapshot.Child("Place").Text(), "1"); // replaced whole
}

TEST_P(RecordsClientTest, TheBoardComesFastestFirstByValue) {
    std::vector<Player> players;
    // Sorted as text the order would be 100000, 5999099, 83045, 9000, with Slow first. By value it
    // is Fast, Mid, Slow, Top.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Slow", "100000"}, {"Mid", "83045"}, {"Fast", "9000"}, {"Top", "5999099"}};
    // Each entry needs a player of its own, since a player holds one record per race and cannot
    // write another's node.
    for (const auto& [name, time] : entries) {
        players.push_back(NewPlayer(name));
        auto& player = players.back();
        ASSERT_EQ(Write(*player.db, RaceRef(*player.db, "6", player.profile.Id()),
                        RaceBody(player.profile.Id(), name, time)).status,
                  DbWriteResult::Status::Stored);
    }
    const auto board = ReadBoard(*players[0].db, "6");
    ASSERT_TRUE(board.completed) << board.error;
    std::vector<std::string> names;
    for (const auto& child : board.snapshot.Children()) names.push_back(*child.Child("Name").Text());
    EXPECT_EQ(names, (std::vector<std::string>{"Fast", "Mid", "Slow", "Top"}));
    EXPECT_GT(board.snapshot.GetRawJsonValue()->size(), 9u);

    // A race without records is a completed read with no JSON and no children, which callers can
    // tell apart from a faulted read.
    const auto empty = ReadBoard(*players[0].db, "7");
    ASSERT_TRUE(empty.completed);
    EXPECT_FALSE(empty.snapshot.GetRawJsonValue());
    EXPECT_TRUE(empty.snapshot.Children().empty());
}

TEST_P(RecordsClientTest, UnsafeKeysAndOtherPlayersNodesSendNothingAndChangeNothing) {
    auto blue = NewPlayer("Blue");
    auto other = NewPlayer("Other");
    LogCapture log;
    const auto race = blue.db->RootReference().Child("RaceTimers 1").Child("1");
    // A bad key yields an invalid reference instead of an exception. Writing through it reports
    // NoPlayer and reading through it faults.
    for (const char* bad : {"", "a/b", "a.b", "$x"}) {
        SCOPED_TRACE(bad);
        const auto ref = race.Child(bad);
        EXPECT_FALSE(ref.Valid());
        EXPECT_EQ(Write(*blue.db, ref, "{}").status, DbWriteResult::Status::NoPlayer);
        EXPECT_TRUE(Read(*blue.db, ref).faulted);
    }
    // One line for each of the four bad keys: Child reports the problem once, and the later write
    // and read do not repeat it.
    EXPECT_EQ(log.count("records: no reference below \"RaceTimers 1/1\""), 4);

    // The ID in the body matches the node, so the mismatch lies between the node and the player
    // who is writing.
    const auto theirs = RaceRef(*blue.db, "1", other.profile.Id());
    EXPECT_EQ(Write(*blue.db, theirs, RaceBody(other.profile.Id(), "Blue", "1000")).status,
              DbWriteResult::Status::Refused);
    // Here the node is the player's own, but the body is not a full record and its ID differs from
    // the node's.
    EXPECT_EQ(Write(*blue.db, RaceRef(*blue.db, "1", blue.profile.Id()), R"({"ID":"x"})").status,
              DbWriteResult::Status::Refused);
    // This path stops at the race, one level above a player's node, so it is not a place where a
    // record can be written.
    EXPECT_EQ(Write(*blue.db, blue.db->RootReference().Child("RaceTimers 1").Child("1"), "{}").status,
              DbWriteResult::Status::Refused);
    // Refused writes must leave no trace, so both nodes are read back and found empty.
    EXPECT_FALSE(Read(*blue.db, theirs).snapshot.Exists());
    EXPECT_FALSE(Read(*blue.db, RaceRef(*blue.db, "1", blue.profile.Id())).snapshot.Exists());
    EXPECT_TRUE(Read(*blue.db, blue.db->RootReference()).faulted);
    // The queue of pending writes belongs to HttpStore, so the cast is null in the Local run. A
    // refused write must not be queued, as it would be sent again later.
    if (auto* http = dynamic_cast<HttpStore*>(&blue.db->Store())) {
        EXPECT_EQ(http->PendingWrites(), 0u);
    }
}

TEST_P(RecordsClientTest, OnlyTheOwnerReadsAndWritesTheirUserRecord) {
    auto owner = NewPlayer("Owner");
    auto other = NewPlayer("Other");
    // Unlike race records, a user record has no faster-than rule, and Coins may be negative.
    const auto mine = owner.db->RootReference().Child("Users").Child(owner.profile.Id());
    const std::string body = R"({"ID":")" + owner.profile.Id() + R"(","Name":"Owner","Coins":-3})";
    EXPECT_EQ(Write(*owner.db, mine, body).status, DbWriteResult::Status::Stored);
    EXPECT_EQ(Read(*owner.db, mine).snapshot.GetRawJsonValue(), body);
    // In the Local run both players share one store, so the record is present there; the read
    // faults because of who asks, not because nothing is found.
    EXPECT_TRUE(Read(*other.db, other.db->RootReference().Child("Users").Child(owner.profile.Id())).faulted);
}

// The parameter becomes the end of the test name, so a failure shows which store it came from.
std::string StoreName(const ::testing::TestParamInfo<std::string>& store) { return store.param; }
INSTANTIATE_TEST_SUITE_P(Stores, RecordsClientTest, ::testing::Values("Http", "Local"), StoreName);

// Waits, at most kPatience, for `done`; the machine's speed changes only how long.
template <class Done> bool Eventually(Database& db, Done done) {
    // The steady clock does not jump when the system time is changed, so the limit holds.
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        db.WaitIdle(std::chrono::milliseconds(50));
        // WaitIdle can return at once when nothing is running, for instance between two retries;
        // the sleep keeps the loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Follows one write through a lost server: queue it, close the database, open it again with the
// server back, and find it delivered.
TEST(RecordsOutboxTest, AWriteWithoutAServerWaitsAcrossRestartsAndIsDeliveredOnceItIsBack) {
    ScratchFolder folder("records-outbox");
    const auto serverData = folder.path() / "server";
    const auto game = folder.path() / "game";
    std::filesystem::create_directories(game);
    int port = 0;
    {
        // This server runs just long enough to obtain a port. It stops at the end of the block, so
        // the address is known but nobody answers there.
        RecordsServerProcess server({serverData, {}, true});
        ASSERT_TRUE(server.Started());
        port = server.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    auto profile = PlayerProfile::LoadOrCreate(game);
    profile.SetName("Red");
    const std::string body = RaceBody(profile.Id(), "Red", "83045");
    {
        auto db = OpenRecordsDatabase(game, url, profile);
        // Queued means the write was accepted and saved for later, not that it reached the server.
        EXPECT_EQ(Write(*db, RaceRef(*db, "1", profile.Id()), body).status, DbWriteResult::Status::Queued);
        EXPECT_EQ(dynamic_cast<HttpStore&>(db->Store()).PendingWrites(), 1u);
    } // the game ends with the write undelivered

    // The second server has to take the same port, because the game keeps using the URL it had.
    RecordsServerProcess server({serverData, {"--listen", "127.0.0.1:" + std::to_string(port)}, true});
    ASSERT_TRUE(server.Started()) << server.Output();
    // The profile is loaded from disk again, as after a restart. Its id must be the same one that
    // the queued path and body carry.
    auto db = OpenRecordsDatabase(game, url, PlayerProfile::LoadOrCreate(game));
    auto& store = dynamic_cast<HttpStore&>(db->Store());
    // Delivery waits for the retry time, so the queue is polled instead of checked once.
    ASSERT_TRUE(Eventually(*db, [&] { return store.PendingWrites() == 0; }));
    EXPECT_EQ(Read(*db, RaceRef(*db, "1", profile.Id())).snapshot.GetRawJsonValue(), body);
}

TEST(RecordsOutboxTest, RetriesWaitOneSecondThenDoubleUpToAMinute) {
    std::vector<long long> waits;
    // The wait doubles with each failure, 1, 2, 4 and so on to 32; the seventh would be 64 and is
    // cut to 60.
    for (int failures = 1; failures <= 9; ++failures) waits.push_back(Outbox::DelayAfter(failures).count());
    EXPECT_EQ(waits, (std::vector<long long>{1, 2, 4, 8, 16, 32, 60, 60, 60}));

    ScratchFolder folder("outbox-file");
    // Times are passed in, so the test moves the clock by adding to this value and never has to
    // sleep.
    const auto now = Outbox::Clock::now();
    {
        Outbox outbox(folder.path() / "outbox.db");
        outbox.Add("/a.json", "1", now);
        // A new entry is first due one second after Add, not at once.
        EXPECT_FALSE(outbox.NextDue(now));
        auto entry = outbox.NextDue(now + std::chrono::seconds(1));
        ASSERT_TRUE(entry);
        // Postponed at second 1 with a wait of 2 seconds, the entry is due at second 3: 2999 ms is
        // still too early.
        outbox.Postpone(*entry, now + std::chrono::seconds(1));
        EXPECT_FALSE(outbox.NextDue(now + std::chrono::milliseconds(2999)));
        EXPECT_TRUE(outbox.NextDue(now + std::chrono::seconds(3)));
    }
    // The first Outbox is closed by now, so the entry, its body and its attempt count must come
    // from the file.
    Outbox reopened(folder.path() / "outbox.db");
    ASSERT_EQ(reopened.Size(), 1u);
    const auto entry = reopened.NextDue(now + std::chrono::seconds(3));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->attempts, 1);
    EXPECT_EQ(entry->body, "1");
    reopened.Remove(entry->id);
    EXPECT_EQ(reopened.Size(), 0u);
}

TEST(RecordsSignInTest, ATokenRefusedAfterTheServerChangedItsKeyIsRenewedOnce) {
    ScratchFolder folder("records-renew");
    const auto serverData = folder.path() / "server";
    const auto game = folder.path() / "game";
    std::filesystem::create_directories(game);
    auto profile = PlayerProfile::LoadOrCreate(game);
    profile.SetName("Red");
    RecordsServerProcess first({serverData, {}, true});
    ASSERT_TRUE(first.Started());
    const int port = first.Port();
    const std::string url = first.Url();
    // This database stays open across the server change, so it still holds the token that the
    // first server gave it.
    auto db = OpenRecordsDatabase(game, url, profile);
    const auto ref = RaceRef(*db, "2", profile.Id());
    EXPECT_EQ(Write(*db, ref, RaceBody(profile.Id(), "Red", "90000")).status, DbWriteResult::Status::Stored);
    // The server is stopped before its key files are removed, so the next one starts without them.
    first.Stop(SIGTERM);

    // A new token key: the token the game holds is now forged in the server's eyes.
    std::filesystem::remove(serverData / "token.key");
    std::filesystem::remove(serverData / "ticket.key");
    RecordsServerProcess second({serverData, {"--listen", "127.0.0.1:" + std::to_string(port)}, true});
    ASSERT_TRUE(second.Started()) << second.Output();
    // Stored, not Queued or Refused: the new sign-in and the repeated write happen within this one
    // call. The time must beat 90000, since the server kept its records and would otherwise answer
    // NotFaster.
    EXPECT_EQ(Write(*db, ref, RaceBody(profile.Id(), "Red", "80000")).status, DbWriteResult::Status::Stored);
    EXPECT_EQ(Read(*db, ref).snapshot.Child("Time").Text(), "80000");
    // The secret was saved in the profile, readable by its owner only.
    const auto saved = PlayerProfile::LoadOrCreate(game);
    EXPECT_TRUE(saved.SecretFor(url));
    // The mask leaves out the special mode bits. The rest must be exactly read and write for the
    // owner, since the file holds the secret.
    EXPECT_EQ(std::filesystem::status(game / "profile.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RecordsPersistenceTest, WithPersistenceOnAReadWithoutTheServerGetsTheLastAnswer) {
    ScratchFolder folder("records-persist");
    const auto game = folder.path() / "game";
    std::filesystem::create_directories(game);
    auto profile = PlayerProfile::LoadOrCreate(game);
    // Held by pointer so that the server can be ended in the middle of the test while the database
    // lives on.
    auto server = std::make_unique<RecordsServerProcess>(RecordsServerProcess::Settings{folder.path() / "server", {}, true});
    ASSERT_TRUE(server->Started());
    auto db = OpenRecordsDatabase(game, server->Url(), profile);
    const auto ref = RaceRef(*db, "3", profile.Id());
    ASSERT_EQ(Write(*db, ref, RaceBody(profile.Id(), "P", "70000")).status, DbWriteResult::Status::Stored);
    // This read has to succeed while the server is up, so that there is an answer to fall back on.
    ASSERT_TRUE(Read(*db, ref).completed);
    server.reset();

    const auto cached = Read(*db, ref);
    EXPECT_TRUE(cached.completed);
    EXPECT_EQ(cached.snapshot.Child("Time").Text(), "70000");
    // The same reference that was just answered from the saved data must fault once persistence is
    // off.
    db->SetPersistenceEnabled(false);
    EXPECT_TRUE(Read(*db, ref).faulted);
    EXPECT_TRUE(Read(*db, RaceRef(*db, "4", profile.Id())).faulted);
}

TEST(PlayerProfileTest, AnIdIsMadeOnceAndADamagedFileIsSetAside) {
    ScratchFolder folder("profile");
    const auto first = PlayerProfile::LoadOrCreate(folder.path());
    EXPECT_EQ(first.Id().size(), 22u);
    // The second load must find the saved file and return its id, as a new id would cut the player
    // off from their records.
    EXPECT_EQ(PlayerProfile::LoadOrCreate(folder.path()).Id(), first.Id());
    // The JSON is cut off before its closing brace. The stream is a temporary, so it is flushed
    // and closed before the next load.
    std::ofstream(folder.path() / "profile.json", std::ios::trunc) << "{\"id\": 5";
    LogCapture log;
    const auto fresh = PlayerProfile::LoadOrCreate(folder.path());
    // A damaged file leads to a new id, while the old contents are kept under the .corrupt name
    // and the log names the file.
    EXPECT_NE(fresh.Id(), first.Id());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "profile.json.corrupt"));
    EXPECT_TRUE(log.contains("profile.json"));
}

} // namespace
} // namespace tv
