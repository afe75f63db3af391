/*
 * Checks how the city's data file is read, with the shipped file and with a table of broken texts.
 * The work has two stages that share one error string: Parse or Load builds the data object, then
 * ApplyStunts and ApplyFollow copy its sections into live components. A good file must pass both
 * stages and leave known numbers in the components. A broken text may be caught at either stage,
 * but its message must start with the expected file name and place.
 */
#include <gtest/gtest.h>

#include "content/CitySceneData.h"
#include "content/SceneCatalog.h"
#include "controls/SmoothFollow.h"
#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "race/StuntManager.h"

namespace tv {
namespace {

TEST(CitySceneData, TheShippedFileGivesTheStuntRulesAndTheChaseCamera) {
    std::string error;
    auto data = CitySceneData::Load(AssetLocator::Find(CitySceneData::kFile), error);
    ASSERT_TRUE(data) << error;
    Engine engine;
    SceneCatalog::RegisterTypes(engine);
    StuntManager& m = engine.CreateGameObject("StuntManager").AddComponent<StuntManager>();
    ASSERT_TRUE(data->ApplyStunts(m, error)) << error;
    EXPECT_FLOAT_EQ(m.driftScoreRate, 0.1f);
    EXPECT_FLOAT_EQ(m.driftConnectDelay, 60.f);
    EXPECT_FLOAT_EQ(m.jumpScoreRate, 10.f);
    // An assertion rather than an expectation, because the lines below index up to stunts[5] and
    // must not run on a shorter list. The order of the list counts too, as entries are picked by
    // position.
    ASSERT_EQ(m.stunts.size(), 6u);
    EXPECT_EQ(m.stunts[0].name, "Front Flip");
    EXPECT_EQ(m.stunts[5].name, "Spin");
    EXPECT_EQ(m.stunts[5].rotationAxis, Vector3(0.f, -1.f, 0.f));
    EXPECT_FLOAT_EQ(m.stunts[5].angleThreshold, 180.f);
    EXPECT_FLOAT_EQ(m.stunts[5].scoreRate, 0.5f);
    SmoothFollow& f = engine.CreateGameObject("Camera").AddComponent<SmoothFollow>();
    ASSERT_TRUE(data->ApplyFollow(f, error)) << error;
    EXPECT_FLOAT_EQ(f.distance, 7.f);
    EXPECT_FLOAT_EQ(f.height, 2.2f);
    EXPECT_EQ(data->cameraStart(), Vector3(0.f, 4.f, -10.f));
}

struct BadData {
    const char* name;
    // Owns its characters: two of the cases are joined from pieces at run time, and a plain
    // pointer into such a temporary would dangle by the time the test runs.
    std::string text;
    const char* message;  // how the error starts
};

class CitySceneDataErrors : public ::testing::TestWithParam<BadData> {};

// A bad file names itself, the JSON pointer of the place and what is wrong; the fields are
// checked by the components' own field rules.
TEST_P(CitySceneDataErrors, NameTheFileAndThePlace) {
    std::string error;
    auto data = CitySceneData::Parse(GetParam().text, "city.json", error);
    // Faults in the file's own layout leave data empty, and the error is then already set. Faults
    // in component fields show up only on applying. The && stops at the first failure, so a stunt
    // error is not overwritten by a later ApplyFollow.
    if (data) {
        Engine engine;
        SceneCatalog::RegisterTypes(engine);
        StuntManager& m = engine.CreateGameObject("StuntManager").AddComponent<StuntManager>();
        SmoothFollow& f = engine.CreateGameObject("Camera").AddComponent<SmoothFollow>();
        EXPECT_FALSE(data->ApplyStunts(m, error) && data->ApplyFollow(f, error));
    }
    // Only the start is compared, so the JSON library may add its own wording after the column
    // number. An error shorter than the expected text still fails.
    EXPECT_EQ(error.substr(0, std::string(GetParam().message).size()), GetParam().message) << error;
}

// A camera section with no fault in it, so that the stunt cases using it can fail only on their
// stunt field.
constexpr const char* kCamera = R"("camera": {"start": [0, 4, -10], "follow": {"distance": 7}})";

// In the Syntax case the text breaks off after 11 characters, hence column 12, and the place is
// the key whose value was being read. The case names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CitySceneDataErrors,
    ::testing::Values(
        BadData{"NotAnObject", "[]", "city.json: /: expected an object with \"stunts\" and \"camera\""},
        BadData{"UnknownKey", R"({"stunts": {}, "camera": {}, "sky": 1})",
                "city.json: /sky: unknown key (the file has \"stunts\" and \"camera\")"},
        BadData{"NoStunts", R"({"camera": {}})", "city.json: /stunts: expected an object of StuntManager fields"},
        BadData{"NoCamera", R"({"stunts": {}})", "city.json: /camera: expected an object with \"start\" and \"follow\""},
        BadData{"CameraKey", R"({"stunts": {}, "camera": {"start": [0, 0, 0], "follow": {}, "fov": 60}})",
                "city.json: /camera/fov: unknown key (the camera has \"start\" and \"follow\")"},
        BadData{"NoFollow", R"({"stunts": {}, "camera": {"start": [0, 0, 0]}})",
                "city.json: /camera/follow: expected an object of SmoothFollow fields"},
        BadData{"ShortStart", R"({"stunts": {}, "camera": {"start": [0, 4], "follow": {}}})",
                "city.json: /camera/start: expected [x, y, z] in metres"},
        BadData{"StartNotANumber", R"({"stunts": {}, "camera": {"start": [0, "up", 0], "follow": {}}})",
                "city.json: /camera/start/1: expected a number"},
        BadData{"UnknownStuntField", std::string(R"({"stunts": {"flipRate": 1}, )") + kCamera + "}",
                "city.json: /stunts/flipRate: unknown field 'flipRate' of StuntManager"},
        BadData{"StuntWrongType", std::string(R"({"stunts": {"jumpScoreRate": "ten"}, )") + kCamera + "}",
                "city.json: /stunts/jumpScoreRate: expected a number, got a string"},
        BadData{"UnknownFollowField",
                R"({"stunts": {}, "camera": {"start": [0, 4, -10], "follow": {"zoom": 2}}})",
                "city.json: /camera/follow/zoom: unknown field 'zoom' of SmoothFollow"},
        BadData{"Syntax", R"({"stunts": )", "city.json: /stunts: not valid JSON: parse error at line 1, column 12"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace tv
