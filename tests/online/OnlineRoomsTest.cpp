// Online play end to end: the built servers on loopback and separate headless game processes
// that walk the menu's private-room controls, drive in the city and report what they saw.
#include "support/RecordsServerProcess.h"
#include "support/RoomsServerProcess.h"
#include "support/ScratchFolder.h"

#include "online/CarUpdate.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

namespace tv::testing {
namespace {

// A file that is absent or cannot be opened gives an empty string, not an error. WaitForLine
// relies on this while it polls for a file the game has yet to write, and ReadReport turns it into
// a null value.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One headless game run in its own process, stopped by its PID if the test ends first.
struct GameRun {
    // -1 means there is no process left to stop or collect. Wait() puts it back, so the destructor
    // does not signal a PID the system may already have given to another process.
    int pid = -1;
    std::filesystem::path log;

    GameRun(const std::filesystem::path& folder, const std::string& name, std::vector<std::string> args)
        : log(folder / (name + ".log")) {
        std::filesystem::create_directories(folder / name);
        // The common options go in front of the caller's. Each run gets a data directory of its
        // own under its name, so runs started side by side share no saved state.
        args.insert(args.begin(), {"--headless", "--data-dir", (folder / name).string()});
        pid = SpawnProgram(TORVANE_GAME_BIN, args, log);
    }
    ~GameRun() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay behind as a zombie until the
            // test program ends.
            WaitProgram(pid);
        }
    }
    int Wait() {
        const int code = WaitProgram(pid);
        pid = -1;
        return code;
    }
    // With WNOHANG, waitpid returns 0 at once while the child still runs. After the child has
    // ended, the same call collects its exit status, so ask only when a later Wait() does not need
    // that status.
    bool Alive() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    std::string Output() const { return ReadText(log); }
};

/// Waits (bounded, about a minute) for `file` to hold a line while `run` lives.
std::string WaitForLine(const std::filesystem::path& file, const GameRun& run) {
    for (int i = 0; i < 1200; ++i) {
        const std::string text = ReadText(file);
        // The closing newline marks a finished write: "43" is still partial and is polled again,
        // while "4321\n" is returned as "4321".
        if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
        // A dead run can no longer write the line, so give up early. This and a timeout both
        // return an empty string, which the callers' checks on the code catch.
        if (!run.Alive()) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

nlohmann::json ReadReport(const std::filesystem::path& file) {
    const std::string text = ReadText(file);
    // Parsing with exceptions off turns broken text into a discarded value. Neither that nor null
    // is an object, so an is_object() check covers a missing report and a damaged one.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

struct OnlineFixture : ::testing::Test {
    // Declared first and so destroyed last, after both servers that keep their files in it.
    ScratchFolder folder{"online"};
    std::unique_ptr<RecordsServerProcess> records;
    std::unique_ptr<RoomsServerProcess> rooms;

    void SetUp() override {
        records = std::make_unique<RecordsServerProcess>(RecordsServerProcess::Settings{folder.path() / "servers", {}});
        ASSERT_TRUE(records->Started()) << records->Output();
        // The records server wrote the ticket key both servers share.
        rooms = std::make_unique<RoomsServerProcess>(folder.path() / "servers");
        ASSERT_TRUE(rooms->Started()) << rooms->Output();
    }
    // Needs both servers running, because the port and URL are read from them here. The report and
    // code files are named after `name`, and File() finds them again by that name.
    std::vector<std::string> Online(double seconds, const std::string& name, std::vector<std::string> more) const {
        std::vector<std::string> args{"--seconds",   std::to_string(seconds),
                                      "--server",    "127.0.0.1:" + std::to_string(rooms->Port()),
                                      "--records",   records->Url(),
                                      "--net-report", (folder.path() / (name + ".json")).string(),
                                      "--code-out",  (folder.path() / (name + ".code")).string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::filesystem::path File(const std::string& name) const { return folder.path() / name; }
};

TEST_F(OnlineFixture, TwoPlayersInAPrivateRoomDriveEachOthersCarsAndAThirdIsTurnedAway) {
    const std::string drive = std::string(TORVANE_TEST_DATA_DIR) + "/drive/online-lap.json";
    // The creator runs longer than the joiner, 16 seconds against 12, because the joiner can start
    // only once the code is known and the two runs must overlap.
    GameRun a(folder.path(), "a", Online(16, "a", {"--online", "create", "--drive", drive}));
    const std::string code = WaitForLine(File("a.code"), a);
    ASSERT_EQ(code.size(), 4u) << a.Output();
    EXPECT_GE(std::stoi(code), 1000);
    GameRun b(folder.path(), "b", Online(12, "b", {"--online", "join=" + code, "--drive", drive}));
    // Waiting for the joiner's code file puts it in the room before the third player starts.
    // Otherwise those two would race for the last seat.
    ASSERT_EQ(WaitForLine(File("b.code"), b), code) << b.Output();
    // The room is full now; a wrong code finds no room. (Time enough to sign in on a busy machine.)
    GameRun third(folder.path(), "c", Online(8, "c", {"--online", "join=" + code}));
    GameRun wrong(folder.path(), "d", Online(8, "d", {"--online", std::string("join=") + (code == "1000" ? "1001" : "1000")}));
    EXPECT_EQ(third.Wait(), 0) << third.Output();
    EXPECT_EQ(wrong.Wait(), 0) << wrong.Output();
    EXPECT_EQ(b.Wait(), 0) << b.Output();
    EXPECT_EQ(a.Wait(), 0) << a.Output();

    const auto c = ReadReport(File("c.json"));
    EXPECT_EQ(c["toasts"], nlohmann::json::array({"Game full"})) << c.dump();
    EXPECT_EQ(c["room"], "");
    const auto d = ReadReport(File("d.json"));
    EXPECT_EQ(d["toasts"], nlohmann::json::array({"Game does not exist"})) << d.dump();

    const auto ra = ReadReport(File("a.json"));
    const auto rb = ReadReport(File("b.json"));
    ASSERT_TRUE(ra.is_object() && rb.is_object()) << a.Output() << b.Output();
    EXPECT_EQ(ra["room"], code);
    EXPECT_EQ(rb["room"], code);
    EXPECT_EQ(ra["seat"], 0);
    EXPECT_EQ(rb["seat"], 1);
    EXPECT_TRUE(ra["toasts"].empty() && rb["toasts"].empty());
    for (const auto* report : {&ra, &rb}) {
        SCOPED_TRACE(report == &ra ? "the creator's view of the joiner's car" : "the joiner's view of the creator's car");
        ASSERT_EQ((*report)["remote_cars"].size(), 1u) << report->dump();
        const auto& car = (*report)["remote_cars"][0];
        // The range sits around 15 updates a second, the same rate as the 1/15 second step in the
        // gap bound below.
        EXPECT_GE(car["updates_per_second"].get<double>(), 14.0) << car.dump();
        EXPECT_LE(car["updates_per_second"].get<double>(), 16.0) << car.dump();
        EXPECT_EQ(car["paint_applied"], 1) << car.dump();
        EXPECT_GT(car["speed_max"].get<double>(), 5.0) << "the drive script moves the car";
        EXPECT_GT(car["gap_samples"].get<int>(), 50) << car.dump();
        // The gap may be as far as the car travels at top speed during one update interval plus
        // the lag, with 0.5 to spare. At speed 20 and lag 0.1 that is 20 * (0.067 + 0.1) + 0.5,
        // about 3.8.
        const double bound = car["speed_max"].get<double>() * (1.0 / 15.0 + car["lag_p99"].get<double>()) + 0.5;
        EXPECT_LE(car["gap_p99"].get<double>(), bound) << car.dump();
        // Caps the lag itself, since a large lag would also loosen the bound above.
        EXPECT_LE(car["lag_p99"].get<double>(), 1.0);
    }
    EXPECT_NE(ra["remote_cars"][0]["owner"], rb["remote_cars"][0]["owner"]);
}

TEST_F(OnlineFixture, AMalformedUpdateChangesNothingAndTheNextGoodOneIsApplied) {
    GameRun a(folder.path(), "a", Online(8, "a", {"--online", "create"}));
    const std::string code = WaitForLine(File("a.code"), a);
    ASSERT_EQ(code.size(), 4u) << a.Output();

    TestPlayer peer;
    ASSERT_TRUE(SignInToRooms(peer, rooms->Port(), rooms->TicketKey(), "peer-one", std::time(nullptr)));
    net::Write(peer.out, net::Kind::JoinRoom, net::RoomRequest{code, 0});
    peer.client.Send(peer.out, net::kReliable);
    ASSERT_TRUE(peer.WaitFor(net::Kind::RoomJoined));
    net::Write(peer.out, net::Kind::LoadLevel, net::Count{2});
    peer.client.Send(peer.out, net::kReliable);
    net::Write(peer.out, net::SpawnRequest{"Teshka", {10, 2, 10}, {0, 0, 0, 1}});
    peer.client.Send(peer.out, net::kReliable);
    std::int32_t view = 0;
    for (int i = 0; i < 100 && view == 0; ++i) {
        for (const auto& m : peer.Seen(net::Kind::Spawned)) {
            WireReader in(m.bytes);
            net::ReadKind(in);
            net::Spawned s;
            // Spawns with another owner are passed over; the updates below must carry the view id
            // of the peer's own car.
            if (net::Read(in, s) && s.owner == "peer-one") view = s.viewId;
        }
        peer.Pump(20);
    }
    ASSERT_GT(view, 0);

    auto send = [&](const CarUpdate& u, bool paint) {
        WireWriter payload;
        u.Write(payload, paint);
        net::Write(peer.out, net::Update{view, 0.0, "", {payload.Data().begin(), payload.Data().end()}});
        peer.client.Send(peer.out, net::kUpdates);
    };
    CarUpdate good;
    good.position = {10, 2, 10};
    good.paint = {"1", "1"};
    // Each bad update is a copy of the good one with a single field spoiled, so nothing else in it
    // can be the cause of a refusal.
    CarUpdate bad = good;
    bad.position[0] = std::numeric_limits<float>::quiet_NaN();
    CarUpdate wrongPaint = good;
    wrongPaint.paint = {"1", "99"};
    // Bad ones first (a NaN, a zero rotation, a paint the car does not have), then good ones.
    for (int i = 0; i < 10; ++i) {
        send(bad, true);
        CarUpdate zero = good;
        zero.rotation = {0, 0, 0, 0};
        send(zero, true);
        send(wrongPaint, true);
        peer.Pump(60);
    }
    for (int i = 0; i < 20; ++i) {
        send(good, true);
        peer.Pump(60);
    }
    EXPECT_EQ(a.Wait(), 0) << a.Output();
    const auto report = ReadReport(File("a.json"));
    ASSERT_EQ(report["remote_cars"].size(), 1u) << report.dump();
    const auto& car = report["remote_cars"][0];
    EXPECT_EQ(car["owner"], "peer-one");
    // All 50 updates carry paint, 10 of them a wrong one, yet the count must end at one.
    EXPECT_EQ(car["paint_applied"], 1) << car.dump();
    // A NaN position that got through would spread into the measured gap.
    EXPECT_TRUE(std::isfinite(car["gap_p99"].get<double>()));
    const std::string log = a.Output();
    // The log lines prove that the bad updates arrived and were refused, not merely lost on the
    // way.
    EXPECT_NE(log.find("\"position\": not a finite number"), std::string::npos) << log;
    EXPECT_NE(log.find("\"rotation\": a zero quaternion"), std::string::npos) << log;
}

} // namespace
} // namespace tv::testing
