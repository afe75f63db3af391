/*
 * Loads the shipped city map and checks its content, then damages copies of its JSON and checks
 * that the loader refuses them with a message naming the file and the JSON path. ShippedCity
 * supplies a fresh document to each caller, so a test can alter it freely before handing it to
 * CityMap::FromJson; LoadFile is used where reading from disk matters. Single faults are table
 * rows run by CityMapRejects, while separate tests cover several faults at once, whole sections of
 * the wrong kind and unreadable files. A LogCapture has to exist before the load whose messages it
 * counts.
 */
#include "content/city/CityMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/AssetLocator.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

using json = nlohmann::json;

// Reads the file anew on each call. If that fails, it records a test failure and returns an empty
// object, so the caller still receives a JSON value.
json ShippedCity() {
    std::string error;
    auto data = JsonReader::ReadFile(AssetLocator::Find("maps/city.json"), {}, error);
    EXPECT_TRUE(data) << error;
    return data ? *data : json::object();
}

// Length of the closed lap, which runs through points 7 to 59 and back to 7; points 0 to 6 are
// left out. That makes 52 segments in the loop plus the closing one. The line must hold at least
// 60 points.
float LoopLength(const std::vector<Vector2>& line) {
    float length = 0.f;
    for (std::size_t i = 8; i <= 59; ++i) length += glm::length(line[i] - line[i - 1]);
    return length + glm::length(line[7] - line[59]);
}

TEST(CityMap, TheShippedCityLoadsWithItsRaceContent) {
    LogCapture log;
    std::string error;
    const auto map = CityMap::LoadFile(AssetLocator::Find("maps/city.json"), error);
    ASSERT_TRUE(map) << error;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_EQ(log.count(""), 0) << log.lines().front().text;
    EXPECT_NEAR(map->extent.max.x - map->extent.min.x, 1500.f, 50.f);
    // The points are [x, z] pairs, so the y of a Vector2 here is the map's z.
    EXPECT_NEAR(map->extent.max.y - map->extent.min.y, 1500.f, 50.f);
    EXPECT_GE(map->race.line.size(), 60u);
    EXPECT_EQ(map->race.aiLanes.size(), 4u);
    EXPECT_EQ(map->race.ai.size(), 7u);
    EXPECT_TRUE(map->park.present);
    EXPECT_TRUE(map->canal.present);
    EXPECT_FALSE(map->canal.jumps.empty());
    EXPECT_GE(map->ramps.size(), 3u);
    const float loop = LoopLength(map->race.line);
    EXPECT_GE(loop, 2000.f);
    EXPECT_LE(loop, 3000.f);
    // Avenues and narrow streets both.
    float widest = 0.f, narrowest = 1e9f;
    // With no streets at all, widest stays 0 and narrowest 1e9, and the comparison below fails
    // rather than passing on nothing.
    for (const auto& s : map->northSouth) {
        widest = std::max(widest, s.width);
        narrowest = std::min(narrowest, s.width);
    }
    EXPECT_GE(widest, 2.f * narrowest);
}

TEST(CityMap, EveryAiLaneSlowsDownBeforeItsCorners) {
    std::string error;
    const auto map = CityMap::LoadFile(AssetLocator::Find("maps/city.json"), error);
    ASSERT_TRUE(map) << error;
    for (std::size_t l = 0; l < map->race.aiLanes.size(); ++l) {
        const auto& lane = map->race.aiLanes[l];
        const std::size_t n = lane.size();
        // A corner starts at waypoint i when the way turns by more than 60 degrees within the
        // next 50 m (a corner arc, or a right-angle turn at the point itself).
        auto turnsAt = [&](std::size_t i) {
            // Lanes are closed loops, so indices wrap. Adding n before subtracting keeps the
            // unsigned index from dropping below zero at point 0.
            const Vector2 in = glm::normalize(lane[i].at - lane[(i + n - 1) % n].at);
            float along = 0.f;
            for (std::size_t k = 0; k < n && along < 50.f; ++k) {
                const Vector2 a = lane[(i + k) % n].at, b = lane[(i + k + 1) % n].at;
                // Every later segment is compared with the direction of arrival, not with its
                // neighbour, so an arc of small bends adds up. The limit 0.5 is the cosine of 60
                // degrees: one 45-degree bend gives 0.71 and is no corner, but a second within the
                // 50 m brings it to 0.
                if (glm::dot(in, glm::normalize(b - a)) < 0.5f) return true;
                along += glm::length(b - a);
            }
            return false;
        };
        int corners = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Several neighbouring points can see the same turn ahead; requiring that the previous
            // one does not counts each run of them once.
            if (!turnsAt(i) || turnsAt((i + n - 1) % n)) continue;  // the first point of a turn
            ++corners;
            // The driver brakes while it heads for a slower point: on the last 200 m into the
            // turn (its first point included) the factor drops to a quarter less or lower, and
            // the turn is driven towards at a part throttle (from its first point on, or from
            // the next when the turn starts at its braking point).
            EXPECT_LT(std::min(lane[i].speed, lane[(i + 1) % n].speed), 0.7f) << "lane " << l << " waypoint " << i;
            bool brakesInto = false;
            float back = 0.f;
            // Walks backwards from the segment that ends at waypoint i. The distance is added
            // after the test, so the segment that crosses the 200 m mark is still examined.
            for (std::size_t k = 0; k < n && back < 200.f && !brakesInto; ++k) {
                const auto& to = lane[(i + n - k) % n];
                // k can reach n - 1, so 2n is added to keep the sum positive before the modulo.
                const auto& from = lane[(i + 2 * n - k - 1) % n];
                // One single step must carry the whole drop, at least a fifth of the speed: 0.8 to
                // 0.6 passes because 0.75 <= 0.8, while 0.8 to 0.7 gives 0.875 and does not. A
                // slow decline over many points is not accepted.
                brakesInto = to.speed * 1.25f <= from.speed;
                back += glm::length(to.at - from.at);
            }
            EXPECT_TRUE(brakesInto) << "lane " << l << " waypoint " << i;
        }
        // Without a minimum, a lane in which turnsAt found nothing would pass with no corner
        // checked.
        EXPECT_GE(corners, 6) << "lane " << l;
    }
}

/// A change to the shipped map and the place the loader must name for it.
struct BadMap {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    const char* pointer;  // JSON pointer of the value to replace ("" = the whole document)
    json value;           // null with `erase` set: the key is removed
    bool erase;
    // Matches the pointer except when the whole document is replaced, where the message names "/".
    const char* path;     // JSON path the message must name
    const char* what;     // fragment of the message
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const BadMap& c, std::ostream* os) { *os << c.name; }

class CityMapRejects : public ::testing::TestWithParam<BadMap> {};

TEST_P(CityMapRejects, NamingTheFileAndThePathOfTheBadValue) {
    const BadMap& c = GetParam();
    json data = ShippedCity();
    const json::json_pointer at(c.pointer);
    // Erasing works on the parent object: for /race/grid it removes the key grid from /race. The
    // plain assignment in the last branch creates a key that is absent, which is how the
    // unknown-key cases get theirs.
    if (c.erase) data[at.parent_pointer()].erase(at.back());
    else if (std::string(c.pointer).empty()) data = c.value;
    else data[at] = c.value;

    LogCapture log;
    std::string error;
    // The file name is only a label for messages here; nothing is read from that path.
    const std::optional<CityMap> map = CityMap::FromJson(data, "maps/broken.json", error);
    EXPECT_FALSE(map);
    // The colon after the path matters: without it, an error at /race/line/20 would also satisfy a
    // case that expects /race/line.
    const std::string expected = std::string("maps/broken.json: ") + c.path + ": ";
    EXPECT_NE(error.find(expected), std::string::npos) << "message: " << error << "\nexpected: " << expected;
    EXPECT_NE(error.find(c.what), std::string::npos) << "message: " << error;
    EXPECT_TRUE(log.contains(expected)) << "the problem is logged too";
}

// Returns a copy of the shipped list at the pointer, cut to its first entries. keep must not
// exceed the list's length, or the iterator would pass its end.
json Shortened(const char* pointer, std::size_t keep) {
    json list = ShippedCity()[json::json_pointer(pointer)];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.end());
    return list;
}

// The values, including the calls to Shortened that read the city file, are built while GoogleTest
// registers the cases, before any test body runs. Each case searches for its fragment, so further
// complaints caused by the same change do not fail it.
INSTANTIATE_TEST_SUITE_P(
    BadValues, CityMapRejects,
    ::testing::Values(
        BadMap{"NotAnObject", "", json::array(), false, "/", "expected an object"},
        BadMap{"UnknownTopKey", "/colour", 1, false, "/colour", "unknown key"},
        BadMap{"UnknownNestedKey", "/park/treez", 5, false, "/park/treez", "unknown key"},
        BadMap{"MissingGrid", "/race/grid", nullptr, true, "/race/grid", "missing"},
        BadMap{"PointOfWrongType", "/extent/min", "south-west", false, "/extent/min", "expected [x, z]"},
        BadMap{"WidthOfWrongType", "/streets/northSouth/2/width", "wide", false, "/streets/northSouth/2/width",
               "expected a number"},
        BadMap{"KerbTooHigh", "/sidewalk/kerbHeight", 2.0, false, "/sidewalk/kerbHeight", "outside"},
        BadMap{"NegativeSeed", "/blocks/seed", -1, false, "/blocks/seed", "outside"},
        BadMap{"UnknownFill", "/blocks/fills/0/fill", "castle", false, "/blocks/fills/0/fill", "unknown fill"},
        BadMap{"StreetsOutOfOrder", "/streets/eastWest/4/z", -500, false, "/streets/eastWest/4/z", "leaves"},
        BadMap{"ParkOffTheGrid", "/park/west", -700, false, "/park/west", "neither"},
        BadMap{"JumpOffTheGrid", "/canal/jumps/0", -470, false, "/canal/jumps/0", "not a north-south grid line"},
        BadMap{"RampInABlock", "/ramps/0/at", json::array({-300, 50}), false, "/ramps/0/at", "off the road"},
        BadMap{"TooFewRaceMarkers", "/race/line", Shortened("/race/line", 42), false, "/race/line",
               "has 42 entries; at least 60"},
        BadMap{"MarkerInABlock", "/race/line/20", json::array({60, 60}), false, "/race/line/20", "not on open road"},
        BadMap{"MarkerCutsThroughABlock", "/race/line/8", json::array({120, 60}), false, "/race/line/8",
               "leaves the open road"},
        BadMap{"LapEndFarFromLapStart", "/race/line/59", json::array({0, 300}), false, "/race/line/59", "lap end"},
        BadMap{"ResetPointInTheCanal", "/race/resetPoints/5", json::array({-300, -600}), false,
               "/race/resetPoints/5", "not on open road"},
        BadMap{"SpeedAboveOne", "/race/aiLanes/1/waypoints/3/speed", 1.5, false, "/race/aiLanes/1/waypoints/3/speed",
               "outside 0..1"},
        BadMap{"ZeroRadius", "/race/aiLanes/0/waypoints/0/radius", 0, false, "/race/aiLanes/0/waypoints/0/radius",
               "outside"},
        BadMap{"LaneOfTwo", "/race/aiLanes/2/waypoints", Shortened("/race/aiLanes/2/waypoints", 2), false,
               "/race/aiLanes/2/waypoints", "at least 3"},
        BadMap{"AiSpawnOnTheSidewalk", "/race/grid/ai/3", json::array({-13, -300}), false, "/race/grid/ai/3",
               "not on open road"},
        BadMap{"FreeRideHeadingOutOfRange", "/freeRide/heading", 400, false, "/freeRide/heading", "outside"},
        BadMap{"ConeStackOnTheRaceLine", "/props/coneStacks/0/at", json::array({2, -200}), false,
               "/props/coneStacks/0/at", "of the race line"},
        BadMap{"ConeStackAtTheFreeRideStart", "/props/coneStacks/1/at", json::array({-480, -112}), false,
               "/props/coneStacks/1/at", "of a start place"},
        BadMap{"ConeStackInABlock", "/props/coneStacks/0/at", json::array({-300, 50}), false,
               "/props/coneStacks/0/at", "not on open road"},
        BadMap{"ConeStackOutsideTheCity", "/props/coneStacks/2/at", json::array({-5000, 0}), false,
               "/props/coneStacks/2/at", "outside the extent"},
        BadMap{"ConeStackHeadingOutOfRange", "/props/coneStacks/0/heading", 400, false,
               "/props/coneStacks/0/heading", "outside"}),
    [](const ::testing::TestParamInfo<BadMap>& p) { return std::string(p.param.name); });

TEST(CityMap, ReportsEveryBadValueNotJustTheFirst) {
    json data = ShippedCity();
    data["sidewalk"]["width"] = -1;
    data["race"]["aiLanes"][3]["waypoints"][0]["speed"] = "fast";
    LogCapture log;
    std::string error;
    EXPECT_FALSE(CityMap::FromJson(data, "two.json", error));
    EXPECT_NE(error.find("two.json: /sidewalk/width: "), std::string::npos) << error;
    EXPECT_NE(error.find("two.json: /race/aiLanes/3/waypoints/0/speed: "), std::string::npos) << error;
    // Exactly two lines: the loader neither stops at the first problem nor reports one twice.
    EXPECT_EQ(log.count("two.json: "), 2);
}

/// Every top-level section replaced by every kind of wrong value: a message, never a crash.
TEST(CityMap, SurvivesAnySectionOfTheWrongKind) {
    const json base = ShippedCity();
    // Covers null, numbers, a string, and empty and filled containers; -1e300 lies far outside the
    // range of a float.
    const json wrongs[] = {nullptr, 7, -1e300, "text", json::array(), json::array({1, "a", nullptr}), json::object(),
                           json::object({{"x", json::array()}})};
    for (auto it = base.begin(); it != base.end(); ++it) {
        for (const json& wrong : wrongs) {
            // Starting again from the intact document keeps one wrong section per load, so the
            // error can be tied to it.
            json data = base;
            data[it.key()] = wrong;
            LogCapture log;
            std::string error;
            // In nlohmann::json, empty() is true for null, [] and {} but not for numbers or
            // strings. An empty value may therefore load, but if it is refused, its message is
            // checked like the others.
            const auto map = CityMap::FromJson(data, "fuzz.json", error);
            // An empty optional section, or a string for the name, is fine.
            if (map && (wrong.empty() || (it.key() == "name" && wrong.is_string()))) continue;
            EXPECT_FALSE(map) << it.key() << " = " << wrong.dump();
            // No colon closes this fragment, because the error may name a place deeper inside the
            // section.
            EXPECT_NE(error.find("fuzz.json: /" + it.key()), std::string::npos)
                << it.key() << " = " << wrong.dump() << ": " << error;
        }
    }
}

TEST(CityMap, AFileThatCannotBeReadOrParsedIsNamed) {
    const tv::testing::ScratchFolder folder("city-map");
    const auto& dir = folder.path();
    const auto broken = dir / "broken.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(broken) << "{ \"extent\": [1, 2 ";
    LogCapture log;
    std::string error;
    EXPECT_FALSE(CityMap::LoadFile(dir / "missing.json", error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(CityMap::LoadFile(broken, error));
    // The text breaks off after elements 0 and 1 of extent, so the parser's position is element 2.
    EXPECT_NE(error.find("broken.json: /extent/2: not valid JSON"), std::string::npos) << error;
    EXPECT_EQ(log.count("city map "), 2);
}

} // namespace
} // namespace tv
