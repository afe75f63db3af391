/*
 * Tests how a Button click reaches its receivers, which are operations bound by name in onClick
 * and plain listener functions. MenuTarget is the receiving end and writes its calls, with their
 * arguments, into a list that the tests compare with the expected text. The lookup by name depends
 * on what MenuTarget::Reflect declares. The first tests make their bindings in code. The last
 * loads them from JSON, for which the UI types and MenuTarget have to be registered with the
 * engine before the template is parsed.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/RegisterUiTypes.h"

#include <gtest/gtest.h>

namespace tv {

/// A menu-like component with operations for click bindings to call by name.
class MenuTarget : public Component {
    TV_COMPONENT(MenuTarget, Component)
public:
    // The strings are what a binding has to spell, in code and in data alike, so changing one here
    // breaks the bindings that use it. The member pointer supplies the parameter type to which a
    // binding's argument is converted.
    static void Reflect(TypeBuilder<MenuTarget>& b) {
        b.Method("OnPlay", &MenuTarget::OnPlay)
            .Method("SelectCar", &MenuTarget::SelectCar)
            .Method("SetVolume", &MenuTarget::SetVolume)
            .Method("OpenUrl", &MenuTarget::OpenUrl)
            .Method("SetMusic", &MenuTarget::SetMusic);
    }
    // Calls in the order they arrive, kept as text so that one comparison checks both the
    // operation and its argument.
    std::vector<std::string> calls;
    void OnPlay() { calls.push_back("OnPlay"); }
    void SelectCar(int index) { calls.push_back("SelectCar " + std::to_string(index)); }
    // std::to_string prints a float with six decimals, hence the 0.250000 in the expected text.
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
    void OpenUrl(std::string url) { calls.push_back("OpenUrl " + url); }
    void SetMusic(bool on) { calls.push_back(std::string("SetMusic ") + (on ? "on" : "off")); }
};
TV_DEFINE_COMPONENT(MenuTarget)

namespace {

TEST(Button, ClickCallsEachBoundOperationByNameWithItsArgument) {
    struct Case {
        const char* method;
        MethodArg argument;
        std::string expected;
    };
    // The argument's type need not match the parameter: 2.9 given to an int parameter is cut to 2,
    // not rounded to 3. OnPlay takes no parameter, so its argument stays empty.
    const Case cases[] = {
        {"OnPlay", {}, "OnPlay"},
        {"SelectCar", 3, "SelectCar 3"},
        {"SelectCar", 2.9f, "SelectCar 2"},  // numbers convert to the parameter type
        {"SetVolume", 0.25f, "SetVolume 0.250000"},
        {"OpenUrl", std::string("https://example.org"), "OpenUrl https://example.org"},
        {"SetMusic", true, "SetMusic on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A fresh engine and target per case, so that calls holds nothing from the case before.
        Engine engine;
        auto& target = engine.CreateGameObject("Menu").AddComponent<MenuTarget>();
        auto& button = engine.CreateGameObject("PlayButton").AddComponent<Button>();
        button.onClick.AddBinding(target, c.method, c.argument);
        button.Click();
        // calls[0] is read next, so an empty list has to end the test here.
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0], c.expected);
    }
}

TEST(Button, BindingsRunBeforeListenersAndABrokenOneDoesNotStopTheRest) {
    Engine engine;
    LogCapture log;
    auto& target = engine.CreateGameObject("Menu").AddComponent<MenuTarget>();
    GameObject& gone = engine.CreateGameObject("Gone");
    auto& goneTarget = gone.AddComponent<MenuTarget>();
    auto& button = engine.CreateGameObject("PlayButton").AddComponent<Button>();
    std::vector<std::string> order;
    button.AddListener([&] { order.push_back("listener 1"); });
    // Two broken bindings come first, one whose target is destroyed before the click and one with
    // an unknown name. The working third is reached only if Click carries on past both.
    button.onClick.AddBinding(goneTarget, "OnPlay");
    button.onClick.AddBinding(target, "NoSuchOperation");
    button.onClick.AddBinding(target, "OnPlay");
    button.AddListener([&] {
        order.push_back("listener 2");
        Ref<MenuTarget> missing;
        missing->OnPlay();  // throws a missing reference; logged, not fatal
    });
    button.AddListener([&] { order.push_back("listener 3"); });
    // Destroyed after the binding was made, so the binding still exists but its target is gone.
    // goneTarget must not be used from here on.
    engine.DestroyImmediate(gone);

    button.Click();
    EXPECT_EQ(target.calls, std::vector<std::string>{"OnPlay"});
    EXPECT_EQ(order, (std::vector<std::string>{"listener 1", "listener 2", "listener 3"}));
    EXPECT_TRUE(log.contains("Button on 'PlayButton': binding 0 ('OnPlay') has no target"));
    EXPECT_TRUE(log.contains("no operation named 'NoSuchOperation'"));
    EXPECT_TRUE(log.contains("missing reference"));

    // The flag holds for clicks made from code too: the list stays at three entries after the
    // second Click.
    button.interactable = false;
    button.Click();
    EXPECT_EQ(order.size(), 3u);
}

TEST(Button, ClickBindingsLoadFromDataWithObjectPaths) {
    Engine engine;
    // Parsing looks up component types by name, so both registrations have to come before
    // FromJson.
    RegisterUiTypes(engine.types());
    engine.types().Register<MenuTarget>();
    // The bindings belong to a button on the child object, while the component they call is on the
    // root.
    const auto data = nlohmann::json::parse(R"({
        "name": "Menu",
        "components": [ { "type": "MenuTarget" } ],
        "children": [ { "name": "Garage", "components": [
            { "type": "Button", "interactable": true,
              "onClick": [ { "target": "", "method": "SelectCar", "argument": 4 },
                           { "target": "", "method": "OpenUrl", "argument": "store" } ] } ] } ]
    })");
    std::string error;
    auto tpl = ObjectTemplate::FromJson(data, "menu.json", engine.types(), error);
    ASSERT_TRUE(tpl) << error;
    GameObject& menu = engine.Instantiate(*tpl, kVectorZero, kQuatIdentity);
    // The button is reached through the instance, not the template: Find returns the child's
    // transform, which leads back to its object.
    auto button = menu.transform().Find("Garage")->gameObject().GetComponent<Button>();
    ASSERT_TRUE(button);
    button->Click();
    EXPECT_EQ(menu.GetComponent<MenuTarget>()->calls, (std::vector<std::string>{"SelectCar 4", "OpenUrl store"}));

    // A copy re-points the bindings to the copy's own target.
    GameObject& copy = engine.Instantiate(menu, kVectorZero, kQuatIdentity);
    copy.transform().Find("Garage")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(copy.GetComponent<MenuTarget>()->calls.size(), 2u);
    // Still the two calls from the first click. A binding left on the original target would have
    // raised this to 4 and left the copy at 0.
    EXPECT_EQ(menu.GetComponent<MenuTarget>()->calls.size(), 2u);

    // A binding argument may be a number or a string, as above, but not a JSON object. The fault
    // has to surface while loading, before there is a button to click, and the error has to name
    // both the file and the field.
    const auto bad = nlohmann::json::parse(R"({ "name": "M", "components": [
        { "type": "Button", "onClick": [ { "target": "", "method": "X", "argument": {"a": 1} } ] } ] })");
    EXPECT_FALSE(ObjectTemplate::FromJson(bad, "bad.json", engine.types(), error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;
}

} // namespace
} // namespace tv
