// The random room behind the rewarded advert, end to end: the built servers on loopback and
// headless game processes that press ONLINE in the menu with the test advert network set to
// watch the advert through, skip it or fail, each reporting where it ended up.
#include "support/JsonFile.h"
#include "support/RecordsServerProcess.h"
#include "support/RoomsServerProcess.h"
#include "support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <ctime>

namespace tv::testing {
namespace {

bool Has(const nlohmann::json& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

TEST(RandomRoom, OnlyAWatchedAdvertLeadsIntoARandomRoomAndTheMapAndEveryFailureSaysWhy) {
    ScratchFolder folder{"random-room"};
    RecordsServerProcess records({folder.path() / "servers", {}});
    ASSERT_TRUE(records.Started()) << records.Output();
    RoomsServerProcess rooms(folder.path() / "servers");
    ASSERT_TRUE(rooms.Started()) << rooms.Output();

    struct Case {
        std::string name;
        std::string ad;
        bool withRecords; // without the records server there is no ticket, so no link
        bool inRoom;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"watched", "complete", true, true, {}},
        {"watched-too", "complete", true, true, {}},
        {"skipped", "skip", true, false, {}},
        {"show-failed", "fail-show", true, false, {"Error showing Ad : INTERNAL_ERROR - the test advert did not play"}},
        {"no-link", "complete", false, false, {"Not connected to the online service"}},
    };
    std::vector<int> pids;
    for (const auto& c : cases) {
        std::vector<std::string> args{"--headless", "--seconds", "22", "--online", "random", "--ad", c.ad,
                                      "--server", "127.0.0.1:" + std::to_string(rooms.Port()),
                                      "--data-dir", (folder.path() / c.name).string(),
                                      "--net-report", (folder.path() / (c.name + ".json")).string()};
        if (c.withRecords) args.insert(args.end(), {"--records", records.Url()});
        pids.push_back(SpawnProgram(TORVANE_GAME_BIN, args, folder.path() / (c.name + ".log")));
    }
    for (const int pid : pids) EXPECT_EQ(WaitProgram(pid), 0);

    std::string sharedRoom;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = ReadJsonFile(folder.path() / (c.name + ".json"));
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["toasts"], nlohmann::json(c.toasts)) << report.dump();
        if (c.inRoom) {
            EXPECT_EQ(report["room"].get<std::string>().rfind("random-", 0), 0u) << report.dump();
            if (sharedRoom.empty()) sharedRoom = report["room"];
            EXPECT_EQ(report["room"], sharedRoom); // the fullest open random room: both in one
            EXPECT_EQ(report["scene"], 2);
            EXPECT_EQ(report["isMultiplayer"], 1);
            // Shown at a check, watched through, then the next advert asked for.
            EXPECT_TRUE(Has(report["ad"], "completed rewarded-android")) << report.dump();
            EXPECT_EQ(report["ad"].back(), "loaded rewarded-android");
        } else {
            EXPECT_EQ(report["room"], "");
            EXPECT_EQ(report["scene"], 1);
            EXPECT_EQ(report["isMultiplayer"], 0);
        }
    }
    EXPECT_TRUE(Has(ReadJsonFile(folder.path() / "skipped.json")["ad"], "skipped rewarded-android"));
}

TEST(RandomRoom, ARefusedRandomJoinClosesTheWaitingScreenWithTheServersMessage) {
    ScratchFolder folder{"random-full"};
    RecordsServerProcess records({folder.path() / "servers", {}});
    ASSERT_TRUE(records.Started()) << records.Output();
    RoomsServerProcess rooms(folder.path() / "servers", {"--max-online", "1"});
    ASSERT_TRUE(rooms.Started()) << rooms.Output();
    // The one seat the server allows is taken by a private room.
    TestPlayer holder;
    ASSERT_TRUE(SignInToRooms(holder, rooms.Port(), rooms.TicketKey(), "holder", std::time(nullptr)));
    net::Write(holder.out, net::Kind::CreateRoom, net::RoomRequest{"4321", 2});
    holder.client.Send(holder.out, net::kReliable);
    ASSERT_TRUE(holder.WaitFor(net::Kind::RoomJoined));

    const auto report = folder.path() / "late.json";
    const int pid = SpawnProgram(TORVANE_GAME_BIN,
                                 {"--headless", "--seconds", "18", "--online", "random", "--server",
                                  "127.0.0.1:" + std::to_string(rooms.Port()), "--records", records.Url(),
                                  "--data-dir", (folder.path() / "late").string(), "--net-report", report.string()},
                                 folder.path() / "late.log");
    // The holder keeps its link up meanwhile.
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 2400 && !ended; ++i) {
        holder.Pump(10);
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) WaitProgram(pid);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto seen = ReadJsonFile(report);
    ASSERT_TRUE(seen.is_object()) << rooms.Output();
    EXPECT_EQ(seen["toasts"], nlohmann::json::array({"The server is full"})) << seen.dump();
    EXPECT_EQ(seen["room"], "");
    EXPECT_EQ(seen["scene"], 1);
}

} // namespace
} // namespace tv::testing
