/*
 * Checks that a car template with one tuning value out of range is refused, with a message that
 * points at that value. Each case loads the truck's file, lets SetFirst overwrite one field in the
 * parsed JSON, and passes the tree to ObjectTemplate::FromJson. SetFirst also returns the path of
 * the field it changed, from which the expected message is built, so the cases need not know where
 * a component sits.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/SceneCatalog.h"
#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TemplateBlocks.h"

namespace tv {
namespace {

using json = nlohmann::json;

// Sets `field` of the first component of `type` in the tree; returns its JSON path.
std::string SetFirst(json& node, const std::string& path, const std::string& type, const std::string& field,
                     const json& value) {
    // A node's own components are tried before its children, depth first. A match in component 1
    // of the first child, with field "power", returns "/children/0/components/1/power".
    if (node.contains("components"))
        for (std::size_t i = 0; i < node["components"].size(); ++i)
            if (node["components"][i].value("type", "") == type) {
                node["components"][i][field] = value;
                return path + "/components/" + std::to_string(i) + "/" + field;
            }
    if (node.contains("children"))
        for (std::size_t i = 0; i < node["children"].size(); ++i) {
            std::string found =
                SetFirst(node["children"][i], path + "/children/" + std::to_string(i), type, field, value);
            // Stops at the first hit, so the siblings stay untouched and exactly one component is
            // changed.
            if (!found.empty()) return found;
        }
    // Empty means that no component here or below has the type; a real hit is never empty, as it
    // contains "/components/".
    return {};
}

struct BadTuning {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* type;
    const char* field;
    json value;
    const char* what;  // the message after the path, or the place inside the field and the message
};

class CarTuningRanges : public ::testing::TestWithParam<BadTuning> {};

// Values that once flung a car across the map or filled its telemetry with NaN are load
// errors naming the file, the field's path and its range.
TEST_P(CarTuningRanges, OutOfRangeValuesAreLoadErrors) {
    Engine engine;
    SceneCatalog::RegisterTypes(engine);
    std::string error;
    auto truck = JsonReader::ReadFile(AssetLocator::Find("cars/TrophyTruck.json"), ObjectTemplate::kFileLimits, error);
    ASSERT_TRUE(truck) << error;
    // Blocks are expanded before the field is set, so the indices in the path belong to the same
    // tree that FromJson reads.
    ASSERT_TRUE(TemplateBlocks::Expand(*truck, "cars/TrophyTruck.json", error)) << error;
    const std::string path = SetFirst(*truck, "", GetParam().type, GetParam().field, GetParam().value);
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(ObjectTemplate::FromJson(*truck, "cars/TrophyTruck.json", engine.types(), error));
    // For a fault inside a curve or list, `what` starts with the deeper place, such as /1 for the
    // second key, and At joins it to the field's path.
    EXPECT_NE(error.find("cars/TrophyTruck.json: " + JsonReader::At(path, GetParam().what)), std::string::npos) << error;
}

// Covers whole curves, a nested list entry and single numbers, both above and below their range.
// 1e300 fits a double but not a float. Where the expected text ends at "is outside", the range
// itself is not checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarTuningRanges,
    ::testing::Values(
        BadTuning{"FrictionTangent", "Wheel", "forwardFrictionCurve", json::parse("[[0, 0, 0, 4294967297], [1, 1]]"),
                  "/0: [0,0,0,4294967297] is outside -100.0..100.0"},
        BadTuning{"TorqueValue", "GasMotor", "torqueCurve", json::parse("[[0, 0], [8, 1e30]]"), "/1: [8,1e+30] is outside"},
        BadTuning{"GearRatio", "GearboxTransmission", "gears", json::parse(R"([{"ratio": 1e30}])"),
                  "/0/ratio: 1e+30 is outside -50.0..50.0"},
        BadTuning{"Power", "GasMotor", "power", 1e30, "1e+30 is outside 0.0..10.0"},
        BadTuning{"NegativeBrake", "Suspension", "brakeForce", -1, "-1 is outside 0.0..100.0"},
        BadTuning{"SteeringRange", "Suspension", "steerRangeMax", 1e300, "1e+300 is outside"},
        BadTuning{"SteerRate", "SteeringControl", "steerRate", 5, "5 is outside 0.0..1.0"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace tv
