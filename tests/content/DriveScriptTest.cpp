/*
 * Checks how a drive script is parsed from JSON and looked up by time. The good scripts show which
 * key frame is in force at a given second and what it yields, including the time before the first
 * one. The bad scripts show that parsing gives no result and one exact message with the file name
 * and the JSON path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/DriveScript.h"

namespace tv {
namespace {

// A key frame takes effect at its own time: 15.99 s still reads the frame at 0, while 16.0 s reads
// the next. At 25 s the last frame, from 20 s, is still in force, and because it doesn't mention
// accel the earlier value of 1 is not carried over.
TEST(DriveScript, EachKeyFrameHoldsUntilTheNext) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(R"([
        {"t": 0, "accel": 1},
        {"t": 16, "accel": 1, "boost": true},
        {"t": 20, "brake": 1, "steer": -0.5}
    ])"),
                                "d.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FLOAT_EQ(s->At(0.0).accel, 1.f);
    EXPECT_FALSE(s->At(15.99).boost);
    EXPECT_TRUE(s->At(16.0).boost);
    EXPECT_FLOAT_EQ(s->At(25.0).accel, 0.f);  // missing wishes are zero
    EXPECT_FLOAT_EQ(s->At(25.0).steer, -0.5f);
}

// With the first key at 2 s, a lookup at 1 s must not borrow its accel.
TEST(DriveScript, BeforeTheFirstKeyTheCarGetsNoInput) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(R"([{"t": 2, "accel": 1}])"), "d.json", error);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->At(1.0).accel, 0.f);
}

// One script that must be refused, with the complete error text expected for it.
struct BadScript {
    const char* json;
    const char* message;
};
class DriveScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(DriveScriptErrors, NameTheFileAndTheJsonPath) {
    std::string error;
    EXPECT_FALSE(DriveScript::Parse(nlohmann::json::parse(GetParam().json), "drive.json", error));
    // The whole text is compared, so rewording a parser message or adding a key to its list of
    // known keys means changing the cases below.
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveScriptErrors,
    ::testing::Values(BadScript{R"({"t": 0})", "drive.json: /: expected an array of key frames"},
                      BadScript{R"([{"accel": 1}])", "drive.json: /0/t: expected a number of seconds"},
                      BadScript{R"([{"t": 0}, {"t": 1, "accel": "full"}])", "drive.json: /1/accel: expected a number"},
                      BadScript{R"([{"t": 0, "steer": 2}])", "drive.json: /0/steer: must be within -1..1"},
                      BadScript{R"([{"t": 0, "ebrake": -1}])", "drive.json: /0/ebrake: must be within 0..1"},
                      BadScript{R"([{"t": 0, "boost": 1}])", "drive.json: /0/boost: expected true or false"},
                      BadScript{R"([{"t": 5}, {"t": 1}])", "drive.json: /1/t: key frames must be in time order"},
                      BadScript{R"([{"t": 0, "throttle": 1}])",
                                "drive.json: /0/throttle: unknown key (use t, accel, brake, steer, ebrake, boost, "
                                "pitch, yaw, roll, press, place)"},
                      BadScript{R"([{"t": 0, "roll": -1.5}])", "drive.json: /0/roll: must be within -1..1"},
                      BadScript{R"([{"t": 0, "press": 3}])", "drive.json: /0/press: expected the name of a button"},
                      BadScript{R"([{"t": 0, "place": {"pos": [0, 1]}}])",
                                "drive.json: /0/place/pos: expected three numbers"},
                      BadScript{R"([{"t": 0, "place": {"vel": [0, 0, 1]}}])", "drive.json: /0/place/pos: missing"},
                      BadScript{R"([{"t": 0, "place": {"pos": [0, 1, 2], "spin": [0, 0, 0]}}])",
                                "drive.json: /0/place/spin: unknown key (use pos, euler, vel)"}));

// The key at 6 s is in force until 7 s, so at 6.5 s its button and placement are still reported,
// and at 7.5 s the placement is gone. IndexAt tells which key frame that is, counted from 0, and
// gives -1 before the first.
TEST(DriveScript, PlaceAndPressBelongToTheirKeyFrameAndAirControlHolds) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(R"([
        {"t": 0, "pitch": 0.5},
        {"t": 6, "press": "Reset Rotation", "place": {"pos": [1, 2, 3], "euler": [0, 90, 0], "vel": [0, 0, 15]}},
        {"t": 7, "roll": -1}
    ])"),
                                "d.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FLOAT_EQ(s->At(3.0).pitch, 0.5f);
    EXPECT_EQ(s->IndexAt(6.5), 1);
    EXPECT_EQ(s->At(6.5).press, "Reset Rotation");
    EXPECT_TRUE(s->At(6.5).place);
    EXPECT_EQ(s->At(6.5).placeVel, Vector3(0.f, 0.f, 15.f));
    EXPECT_FALSE(s->At(7.5).place);
    EXPECT_FLOAT_EQ(s->At(7.5).roll, -1.f);
    EXPECT_EQ(s->IndexAt(-1.0), -1);
}

} // namespace
} // namespace tv
