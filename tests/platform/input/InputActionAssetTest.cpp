/*
 * Checks how input action assets are read from JSON and searched. The first tests load the game's
 * own gamepad file and compare its actions, bindings and lookups with what is expected. A table of
 * faulty JSON then shows that a structural mistake rejects the whole asset with an error that
 * names the source and the place in it, while a binding to an unknown control is just logged.
 * LogCapture collects the messages, so where it is created decides which ones a test sees.
 */
#include "platform/input/InputActionAsset.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// The asset is found through AssetLocator, so these tests need the game's input folder to be
// reachable. Callers check for null before using the result.
std::unique_ptr<InputActionAsset> LoadGameAsset() {
    return InputActionAsset::Load(AssetLocator::Find("input/GamePadControll.json"));
}

TEST(InputActionAsset, ReadsTheGamesGamepadAssetAsWritten) {
    LogCapture log;
    auto asset = LoadGameAsset();
    ASSERT_NE(asset, nullptr);
    // The text after << is evaluated only on failure, when there is at least one line, so front()
    // is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_EQ(asset->name(), "GamePadControll");
    EXPECT_TRUE(asset->controlSchemes().empty());
    ASSERT_EQ(asset->maps().size(), 1u);
    const InputActionMap& map = *asset->maps()[0];
    EXPECT_EQ(map.name(), "Gameplay");
    EXPECT_EQ(map.id(), "f3723a18-de52-4618-8105-97894b8224b5");
    // Loading does not enable a map.
    EXPECT_FALSE(map.enabled());

    struct Expected {
        const char* name;
        const char* id;
        const char* path;
    };
    // The rows follow the order of map.actions(), because the loop pairs them by index; a new
    // action in the asset needs its row at the same position.
    const Expected actions[] = {
        {"Acceleration", "7fe391cf-4d17-404d-8aa3-46e644319ab3", "<Gamepad>/rightTrigger"},
        {"Brake", "53408bfa-e5d5-4de4-a571-341c6bc1e4c6", "<Gamepad>/leftTrigger"},
        {"Steer", "a97a71ee-def5-4b6e-a5e7-a69bc9024968", "<Gamepad>/leftStick"},
        {"Camera", "ef40a8e0-5c75-4c3a-8da1-e1242c756fac", "<Gamepad>/rightStick"},
        {"Nitro", "222a35d4-e901-4721-9330-4ff2780193db", "<Gamepad>/leftShoulder"},
        {"Ebrake", "816c6703-07a6-487c-b26c-8577bb230a25", "<Gamepad>/rightShoulder"},
        {"BackCamera", "d713d28d-c92b-411a-95b0-48d03bfa979d", "<Gamepad>/buttonNorth"},
        {"CarRestart", "c21c334e-e012-4260-8df0-4c6e9918d522", "<Gamepad>/start"},
        {"GamePause", "b3eeeffb-549c-4fc5-97d2-e53d86f20384", "<Gamepad>/select"},
    };
    // This must be fatal: the loop below indexes both lists up to the same size.
    ASSERT_EQ(map.actions().size(), std::size(actions));
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i].name);
        const InputAction& a = *map.actions()[i];
        EXPECT_EQ(a.name(), actions[i].name);
        EXPECT_EQ(a.id(), actions[i].id);
        EXPECT_EQ(a.type(), InputActionType::Value);
        EXPECT_EQ(a.expectedControlType(), "");
        EXPECT_TRUE(a.initialStateCheck());
        auto bindings = a.bindings();
        ASSERT_EQ(bindings.size(), 1u);
        EXPECT_EQ(bindings[0]->path, actions[i].path);
        EXPECT_EQ(bindings[0]->groups, "");
        EXPECT_FALSE(bindings[0]->isComposite);
        EXPECT_FALSE(bindings[0]->isPartOfComposite);
        // An action can be found by "Map/Action" or by its id. Comparing addresses proves that
        // both lead to the object in the map and not to a copy.
        EXPECT_EQ(asset->FindAction(std::string("Gameplay/") + actions[i].name), &a);
        EXPECT_EQ(asset->FindAction(actions[i].id), &a);
    }
    // The bindings keep the asset's own order: Nitro and Ebrake come before Camera.
    const char* bindingOrder[] = {"Acceleration", "Brake", "Steer", "Nitro", "Ebrake",
                                  "Camera", "BackCamera", "CarRestart", "GamePause"};
    ASSERT_EQ(map.bindings().size(), std::size(bindingOrder));
    for (std::size_t i = 0; i < std::size(bindingOrder); ++i) EXPECT_EQ(map.bindings()[i].action, bindingOrder[i]);
    EXPECT_EQ(map.bindings()[0].id, "0d22cd20-93e0-4647-817f-3ba303b30d6c");
    // Index 8 is the last of the nine bindings, so both ends of the list are checked.
    EXPECT_EQ(map.bindings()[8].id, "3598cac8-4068-4f9e-881f-b4dfa089d72c");
}

TEST(InputActionAsset, MissingMapAndActionAreReportedByName) {
    auto asset = LoadGameAsset();
    ASSERT_NE(asset, nullptr);
    // Created after loading, so it holds messages from the lookups alone.
    LogCapture log;
    EXPECT_EQ(asset->FindActionMap("Driving"), nullptr);
    EXPECT_TRUE(log.contains("no action map 'Driving'"));
    // When the map exists but the action does not, the message names both, which tells this case
    // from a wrong map name.
    EXPECT_EQ(asset->FindAction("Gameplay/Horn"), nullptr);
    EXPECT_TRUE(log.contains("no action 'Horn' in map 'Gameplay'"));
    // Without a slash there is no map to name, so the message gives just the action.
    EXPECT_EQ(asset->FindAction("Jump"), nullptr);
    EXPECT_TRUE(log.contains("no action 'Jump'"));
    // Cleared so that the empty check below judges the last lookup alone.
    log.clear();
    // Passing false makes a missing map an ordinary answer: null as before, but nothing logged.
    EXPECT_EQ(asset->FindActionMap("Driving", false), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// One faulty asset. The label also becomes part of the test name, so it has to be unique and made
// of letters, digits or underscores.
struct BadAsset {
    const char* label;
    const char* json;
    const char* expected;  // fragment of the error
};

class InputActionAssetErrors : public ::testing::TestWithParam<BadAsset> {};

TEST_P(InputActionAssetErrors, NameTheSourceAndTheJsonPath) {
    const BadAsset& c = GetParam();
    LogCapture log;
    std::string error;
    // The second argument is the source name that must appear in the error. The caller gets the
    // message through the pointer and the same text goes to the log.
    auto asset = InputActionAsset::FromJson(c.json, "test.json", &error);
    EXPECT_EQ(asset, nullptr);
    EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    // A fragment is compared, not the whole message, so wording around it can change without
    // breaking the cases.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_TRUE(log.contains(c.expected));
}

// Paths in the messages count from 0: the bad type sits in the second action of the first map,
// hence /maps/0/actions/1/type. Each case has one fault, since loading gives no asset and a second
// fault could hide the one under test. The composite cases depend on order, as a part belongs to a
// composite binding that stands before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputActionAssetErrors,
    ::testing::Values(
        BadAsset{"NotJson", R"({"maps": [)", "not valid JSON"},
        BadAsset{"NoMaps", R"({"name": "x"})", "missing \"maps\""},
        BadAsset{"MapsNotArray", R"({"maps": {}})", "/maps: expected an array"},
        BadAsset{"MapWithoutName", R"({"maps": [{"actions": []}]})", "/maps/0: missing \"name\""},
        BadAsset{"BadActionType",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A"}, {"name": "B", "type": "Valu"}]}]})",
                 "/maps/0/actions/1/type: expected \"Button\", \"Value\" or \"PassThrough\", got \"Valu\""},
        BadAsset{"CheckNotBool",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A", "initialStateCheck": "yes"}]}]})",
                 "/maps/0/actions/0/initialStateCheck: expected true or false"},
        BadAsset{"DuplicateAction", R"({"maps": [{"name": "M", "actions": [{"name": "A"}, {"name": "A"}]}]})",
                 "/maps/0/actions/1/name: a second action named \"A\""},
        BadAsset{"BindingToUnknownAction",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A"}],
                     "bindings": [{"path": "<Gamepad>/start", "action": "B"}]}]})",
                 "/maps/0/bindings/0/action: no action \"B\" in map \"M\""},
        BadAsset{"BindingWithoutPath",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A"}], "bindings": [{"action": "A"}]}]})",
                 "/maps/0/bindings/0: missing \"path\""},
        BadAsset{"StrayCompositePart",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A"}],
                     "bindings": [{"name": "up", "path": "<Keyboard>/w", "action": "A", "isPartOfComposite": true}]}]})",
                 "/maps/0/bindings/0: a composite part with no composite binding before it"},
        BadAsset{"UnknownCompositePart",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A"}],
                     "bindings": [{"path": "2DVector", "action": "A", "isComposite": true},
                                  {"name": "forward", "path": "<Keyboard>/w", "action": "A", "isPartOfComposite": true}]}]})",
                 "/maps/0/bindings/1/name: \"forward\" is not a part of a 2DVector composite"}),
    [](const auto& param) { return std::string(param.param.label); });

// A well-formed path that names an unknown control or device is not fatal, unlike a binding with
// no path at all. The asset still loads, and each bad binding is logged with its own index.
TEST(InputActionAsset, UnresolvableControlIsReportedButTheRestStillWorks) {
    LogCapture log;
    auto asset = InputActionAsset::FromJson(
        R"({"maps": [{"name": "M", "actions": [{"name": "A"}, {"name": "B"}],
            "bindings": [{"path": "<Gamepad>/turboButton", "action": "A"},
                         {"path": "<Joystick>/trigger", "action": "A"},
                         {"path": "<Gamepad>/start", "action": "B"}]}]})",
        "odd.json");
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(log.contains("odd.json: /maps/0/bindings/0/path: no control 'turboButton' on <Gamepad>"));
    // The unknown device is reported in different words from the unknown control, so the log shows
    // which half of the path is wrong.
    EXPECT_TRUE(log.contains("/maps/0/bindings/1/path: unsupported device <Joystick>"));
    EXPECT_EQ(log.count("bindings[2]"), 0);
}

} // namespace
} // namespace tv
