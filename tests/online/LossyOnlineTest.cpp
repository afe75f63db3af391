// Two players in a random room, one of them behind a bad link (a UDP relay on loopback: 250 ms
// each way with jitter, 5 % lost, 10 % doubled): each still sees the other's car in its paint,
// once, following its owner.
#include "support/LossyRelay.h"
#include "support/JsonFile.h"
#include "support/RecordsServerProcess.h"
#include "support/RoomsServerProcess.h"
#include "support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>


namespace tv::testing {
namespace {

TEST(LossyOnline, BehindABadLinkTheOtherCarComesInItsPaintOnceAndFollowsItsOwner) {
    ScratchFolder folder{"lossy-online"};
    RecordsServerProcess records({folder.path() / "servers", {}});
    ASSERT_TRUE(records.Started()) << records.Output();
    RoomsServerProcess rooms(folder.path() / "servers");
    ASSERT_TRUE(rooms.Started()) << rooms.Output();
    LossyRelay relay(rooms.Port(), {});

    const std::string drive = std::string(TORVANE_TEST_DATA_DIR) + "/drive/online-lap.json";
    const auto run = [&](const std::string& name, int port) {
        return SpawnProgram(TORVANE_GAME_BIN,
                            {"--headless", "--seconds", "30", "--online", "random", "--server",
                             "127.0.0.1:" + std::to_string(port), "--records", records.Url(), "--drive", drive,
                             "--data-dir", (folder.path() / name).string(), "--net-report",
                             (folder.path() / (name + ".json")).string()},
                            folder.path() / (name + ".log"));
    };
    const int near = run("near", rooms.Port());
    const int far = run("far", relay.Port());
    EXPECT_EQ(WaitProgram(near), 0);
    EXPECT_EQ(WaitProgram(far), 0);

    const auto seenNear = ReadJsonFile(folder.path() / "near.json");
    const auto seenFar = ReadJsonFile(folder.path() / "far.json");
    ASSERT_TRUE(seenNear.is_object() && seenFar.is_object()) << rooms.Output();
    EXPECT_EQ(seenNear["room"], seenFar["room"]);
    EXPECT_EQ(seenFar["scene"], 2);
    for (const auto* report : {&seenNear, &seenFar}) {
        SCOPED_TRACE(report == &seenNear ? "the near player's view of the far car" : "the far player's view of the near car");
        ASSERT_EQ((*report)["remote_cars"].size(), 1u) << report->dump();
        const auto& car = (*report)["remote_cars"][0];
        EXPECT_EQ(car["paint_applied"], 1) << car.dump();
        // 15 a second sent; a twentieth lost on the bad leg, the doubles dropped as old.
        EXPECT_GE(car["updates_per_second"].get<double>(), 12.0) << car.dump();
        EXPECT_LE(car["updates_per_second"].get<double>(), 16.0) << car.dump();
        EXPECT_GT(car["speed_max"].get<double>(), 5.0) << "the drive script moves the car";
        EXPECT_GT(car["gap_samples"].get<int>(), 30) << car.dump();
        // Extrapolated over its age, the car stays as close to its owner as on a good link,
        // with one lost update's travel to spare.
        const double bound = car["speed_max"].get<double>() * (2.0 / 15.0 + car["lag_p99"].get<double>()) + 0.5;
        EXPECT_LE(car["gap_p99"].get<double>(), bound) << car.dump();
        EXPECT_LE(car["lag_p99"].get<double>(), 1.0);
    }
    EXPECT_GT(relay.Dropped(), 0u);
    EXPECT_GT(relay.Doubled(), 0u);
}

} // namespace
} // namespace tv::testing
