/*
 * Tests the object model end to end: handles to objects and components, lookups, transform
 * parenting, copying a live tree and building trees from JSON templates. Small components at the
 * top serve as probes: one has reflected fields of many kinds and records what Awake saw, the
 * others destroy objects or count destructions at chosen moments. The tests create their own
 * Engine, build a few objects and read the state back, some of them after RunFrame, because a
 * destroy asked for inside a frame lands only when that frame ends. Tests that load Gadgets from
 * JSON register the type with the engine first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"

namespace tv::test {

/// A component with one field of every kind the loaders handle.
class Gadget : public Component {
    TV_COMPONENT(Gadget, Component)
public:
    float power = 1.f;
    int count = 0;
    bool on = false;
    std::string label;
    Vector3 offset{0.f};
    Curve curve;
    Ref<GameObject> pivot;
    Ref<Gadget> buddy;
    std::vector<Ref<Gadget>> team;
    std::vector<float> ratios;
    // Stays -1 until Awake runs. If Awake ran before the loader had set the fields, it would
    // record the default count of 0, so a loaded count of 3 seen here proves the order.
    int awakeSawCount = -1;
    void Awake() override { awakeSawCount = count; }
    // The names listed here are the keys a template may use; a key such as "powr" that matches
    // none of them is reported as an unknown field. awakeSawCount is not listed, so no template
    // can set it.
    static void Reflect(TypeBuilder<Gadget>& t) {
        t.Field("power", &Gadget::power)
            .Field("count", &Gadget::count)
            .Field("on", &Gadget::on)
            .Field("label", &Gadget::label)
            .Field("offset", &Gadget::offset)
            .Field("curve", &Gadget::curve)
            .Field("pivot", &Gadget::pivot)
            .Field("buddy", &Gadget::buddy)
            .Field("team", &Gadget::team)
            .Field("ratios", &Gadget::ratios);
    }
};
TV_DEFINE_COMPONENT(Gadget)

/// Destroys its victim in Update and looks at it again in LateUpdate.
class Killer : public Component {
    TV_COMPONENT(Killer, Component)
public:
    Ref<GameObject> victim;
    bool aliveInLateUpdate = false;
    // Only asks for the destruction: inside a frame the victim stays alive until the frame ends,
    // which LateUpdate then observes.
    void Update() override { engine().Destroy(*victim); }
    // Rewritten by each LateUpdate, so it describes the latest frame only; read it right after the
    // frame of interest.
    void LateUpdate() override { aliveInLateUpdate = static_cast<bool>(victim); }
};
TV_DEFINE_COMPONENT(Killer)

/// Destroys its helper object when destroyed itself, as a car does with its helpers.
class HelperOwner : public Component {
    TV_COMPONENT(HelperOwner, Component)
public:
    Ref<GameObject> helper;
    void OnDestroy() override {
        // The null check covers a helper that was never set or is already gone. The Destroy call
        // comes while the owner's own destruction is under way, so the helper has to join a batch
        // that is already being processed.
        if (GameObject* h = helper.get()) engine().Destroy(*h);
    }
};
TV_DEFINE_COMPONENT(HelperOwner)

/// Counts its OnDestroy calls into a counter that outlives the engine.
class DestroyCounter : public Component {
    TV_COMPONENT(DestroyCounter, Component)
public:
    // Not owned. It must be set before the object is destroyed, because OnDestroy writes through
    // it without a check.
    int* count = nullptr;
    void OnDestroy() override { ++*count; }
};
TV_DEFINE_COMPONENT(DestroyCounter)

namespace {

// Destroying the car runs HelperOwner, whose OnDestroy destroys the helper, which takes its child
// along. The helper and its child each carry a DestroyCounter on the same int, so the total is 2
// when both callbacks run once; 1 would mean that one object of the chain was missed.
TEST(Handles, ObjectsDestroyedByAnOnDestroyGoInTheSameBatchWithTheirCallbacks) {
    for (const bool inFrame : {true, false}) {
        SCOPED_TRACE(inFrame ? "destroyed inside a frame" : "destroyed outside a frame");
        // Declared before the engine so that it is destroyed after it; the counters hold its
        // address for as long as the engine lives.
        int helperDestroyed = 0;
        Engine e;
        GameObject& helper = e.CreateGameObject("helper");
        e.CreateGameObject("helper child", &helper.transform()).AddComponent<DestroyCounter>().count = &helperDestroyed;
        helper.AddComponent<DestroyCounter>().count = &helperDestroyed;
        GameObject& car = e.CreateGameObject("car");
        car.AddComponent<HelperOwner>().helper = &helper;
        Ref<GameObject> helperRef = &helper;
        e.RunFrame(0.02);
        // In a frame, Killer asks from Update and the batch is finished by the time RunFrame
        // returns. Outside a frame, Destroy must finish the whole chain itself, since the checks
        // below follow with no frame in between.
        if (inFrame) {
            e.CreateGameObject("killer").AddComponent<Killer>().victim = &car;
            e.RunFrame(0.02);
        } else {
            e.Destroy(car);
        }
        EXPECT_EQ(helperDestroyed, 2);
        EXPECT_FALSE(helperRef);
        // Later frames find nothing left over from the batch (once a freed object).
        e.RunFrame(0.02);
        e.RunFrame(0.02);
        // The child was never destroyed by name; it must have gone with its parent.
        EXPECT_EQ(e.Find("helper child"), nullptr);
    }
}

// Outside a frame Destroy acts at once, so both handles read as null on the very next lines
// without a RunFrame. The handle to the component dies with the object that carries it.
TEST(Handles, ReadAsNullOnceTheTargetIsDestroyedAndThrowWhenUsed) {
    Engine e;
    GameObject& go = e.CreateGameObject("thing");
    Gadget& g = go.AddComponent<Gadget>();
    Ref<GameObject> ro = &go;
    Ref<Gadget> rg = &g;
    e.RunFrame(0.02);
    EXPECT_TRUE(ro && rg);
    e.Destroy(go);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rg);
    // Using a dead handle through the arrow throws instead of touching the freed component, so
    // callers that may hold one must test it first.
    EXPECT_THROW(rg->power = 2.f, MissingReference);
    // A new object in the same slot does not revive old handles.
    GameObject& again = e.CreateGameObject("again");
    EXPECT_FALSE(ro);
    EXPECT_EQ(Ref<GameObject>(&again)->name, "again");
}

// The handles live outside the inner block and so outlive the engine that owned their targets.
// Reading them afterwards must work without any help from that engine.
TEST(Handles, KeptPastTheirEngineReadAsNull) {
    Ref<GameObject> kept;
    Ref<Gadget> copy;
    {
        Engine e;
        GameObject& go = e.CreateGameObject("thing");
        kept = &go;
        // GetComponent is called on the component here, not on its object, and finds the Gadget
        // itself.
        copy = go.AddComponent<Gadget>().GetComponent<Gadget>();
        ASSERT_TRUE(kept && copy);
    }
    EXPECT_FALSE(kept);
    EXPECT_FALSE(copy);
    EXPECT_THROW(copy->power = 1.f, MissingReference);
    Ref<GameObject> another = kept;  // copies of a stale handle are stale too
    EXPECT_FALSE(another);
}

TEST(Handles, ADestroyRequestedInsideAFrameTakesEffectAtItsEnd) {
    Engine e;
    Ref<GameObject> victim = &e.CreateGameObject("victim");
    // The callback sets victim as part of AddComponent, so the field is filled before the first
    // Update uses it.
    Killer& k = e.CreateGameObject("killer").AddComponent<Killer>([&](Killer& x) { x.victim = victim; });
    e.RunFrame(0.02);
    // Update has already asked for the destruction at this point in the frame, yet LateUpdate
    // still saw a live victim; only after RunFrame does the handle read as null.
    EXPECT_TRUE(k.aliveInLateUpdate);
    EXPECT_FALSE(victim);
}

// The three objects form one chain, root over "1" over "2", with a Gadget on each level, so each
// lookup shows by its answer where it starts and in which direction it prefers to stop.
TEST(Lookups, ByNamePathTagTypeAndTopmostAncestor) {
    Engine e;
    GameObject& root = e.CreateGameObject("Track Waypoints");
    GameObject& one = e.CreateGameObject("1", &root.transform());
    GameObject& two = e.CreateGameObject("2", &one.transform());
    two.SetTag("Igrok");
    Gadget& top = root.AddComponent<Gadget>();
    Gadget& mid = one.AddComponent<Gadget>();
    Gadget& leaf = two.AddComponent<Gadget>();
    EXPECT_EQ(e.Find("Track Waypoints/1/2"), &two);
    // A bare name finds an object at any depth; a name with slashes is followed step by step from
    // a root.
    EXPECT_EQ(e.Find("2"), &two);
    EXPECT_EQ(e.Find("Track Waypoints/3"), nullptr);
    EXPECT_EQ(e.FindWithTag("Igrok"), &two);
    EXPECT_EQ(e.FindObjectOfType<Gadget>().get(), &top);
    // Gives the highest Gadget above the object, not the nearest: top rather than mid.
    EXPECT_EQ(two.GetTopmostParentComponent<Gadget>().get(), &top);
    EXPECT_EQ(root.GetTopmostParentComponent<Gadget>().get(), nullptr);  // itself is not looked at
    // Unlike the topmost lookup, this one begins with the object itself, so it answers leaf and
    // not mid.
    EXPECT_EQ(two.GetComponentInParent<Gadget>().get(), &leaf);
    // The root's own Gadget is counted too: one on the root and two below it make 3.
    EXPECT_EQ(root.GetComponentsInChildren<Gadget>().size(), 3u);
    (void)mid;
    // Switching off "1" also hides "2" beneath it, although the flag of "2" was not touched.
    one.SetActive(false);
    EXPECT_EQ(e.Find("Track Waypoints/1/2"), nullptr);  // inactive objects are not found
    EXPECT_EQ(e.FindWithTag("Igrok"), nullptr);
    // Passing true includes inactive objects, so the count is 3 again.
    EXPECT_EQ(root.GetComponentsInChildren<Gadget>(true).size(), 3u);
}

TEST(Transforms, WorldPoseFollowsTheParentAndReparentingKeepsIt) {
    Engine e;
    GameObject& parent = e.CreateGameObject("p");
    GameObject& child = e.CreateGameObject("c", &parent.transform());
    parent.transform().SetPosition({10.f, 0.f, 0.f});
    parent.transform().SetRotation(math::Euler(0.f, 90.f, 0.f));
    // The local offset (0, 0, 1) turned by the parent's 90 degrees becomes (1, 0, 0); added to the
    // parent's (10, 0, 0) it gives a world x of 11.
    child.transform().SetLocalPosition({0.f, 0.f, 1.f});
    Vector3 w = child.transform().position();
    EXPECT_NEAR(w.x, 11.f, 1e-5f);  // +Z of a parent turned 90 degrees about +Y is +X
    EXPECT_NEAR(w.z, 0.f, 1e-5f);
    // Detaching must rewrite the local values so that the world pose stays put. The child had no
    // turn of its own, so the 90 degrees checked below are those it had from its parent.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 11.f, 1e-5f);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.f, 1e-3f);
    LogCapture log;
    // Allowed, because the child has just been detached and is a root now. The next call would
    // then put the child under its own descendant; it is refused with a logged message, not an
    // exception.
    parent.transform().SetParent(&child.transform());
    child.transform().SetParent(&parent.transform());  // would make a cycle
    EXPECT_TRUE(log.contains("cannot parent"));
}

TEST(Instantiate, RepointsInsideReferencesToTheCopyAndKeepsOutsideOnes) {
    Engine e;
    e.types().Register<Gadget>();
    GameObject& outside = e.CreateGameObject("outside");
    GameObject& car = e.CreateGameObject("car");
    GameObject& wheel = e.CreateGameObject("wheel", &car.transform());
    Gadget& body = car.AddComponent<Gadget>();
    Gadget& w = wheel.AddComponent<Gadget>();
    // The body's references point into the car's own tree, one of them at the body itself through
    // team, while the wheel's pivot points outside. The copy has to treat the two kinds
    // differently.
    body.pivot = &wheel;
    body.buddy = &w;
    body.team = {&w, &body};
    w.pivot = &outside;
    body.power = 7.f;
    body.curve = Curve::Linear(0, 0, 1, 10);

    GameObject& copy = e.Instantiate(car, {5.f, 0.f, 0.f}, kQuatIdentity);
    Ref<Gadget> cb = copy.GetComponent<Gadget>();
    // The car has one child, the wheel, so child 0 of the copy is the copied wheel.
    GameObject* cw = &copy.transform().GetChild(0)->gameObject();
    ASSERT_TRUE(cb);
    EXPECT_NE(cb.get(), &body);
    EXPECT_EQ(cb->pivot.get(), cw);
    EXPECT_EQ(cb->buddy.get(), cw->GetComponent<Gadget>().get());
    ASSERT_EQ(cb->team.size(), 2u);
    // team[1] was the body itself, so in the copy it must lead back to the copied body.
    EXPECT_EQ(cb->team[1].get(), cb.get());
    EXPECT_EQ(cw->GetComponent<Gadget>()->pivot.get(), &outside);  // outside: kept
    EXPECT_FLOAT_EQ(cb->power, 7.f);
    // The line runs from (0, 0) to (1, 10), so halfway it gives 5.
    EXPECT_FLOAT_EQ(cb->curve.Evaluate(0.5f), 5.f);
    EXPECT_FLOAT_EQ(copy.transform().position().x, 5.f);
}

TEST(Templates, LoadFromDataWithFieldsSetBeforeAwake) {
    Engine e;
    e.types().Register<Gadget>();
    std::string error;
    // References are written as paths from the template's root: "" is the root itself and "Body"
    // its child, and each ends at the Gadget there. "Body#0" leads to the same Gadget as "Body"
    // would. "enabled" and "active" belong to the component and the object, not to Gadget's
    // reflected fields.
    auto t = ObjectTemplate::FromJson(nlohmann::json::parse(R"({
        "name": "Truck", "tag": "Igrok",
        "components": [ { "type": "Gadget", "count": 3, "buddy": "Body#0", "team": ["", "Body"],
                          "offset": [1, 2, 3], "curve": [[0, 0], [1, 2]] } ],
        "children": [ { "name": "Body", "position": [0, 1, 0], "active": false,
                        "components": [ { "type": "Gadget", "enabled": false, "label": "paint" } ] } ]
    })"),
                                      "truck.json", e.types(), error);
    // Must stop the test here, as the template is dereferenced below; the error text then says why
    // loading failed.
    ASSERT_TRUE(t) << error;
    GameObject& go = e.Instantiate(*t, {0, 0, 0}, kQuatIdentity);
    Ref<Gadget> g = go.GetComponent<Gadget>();
    EXPECT_EQ(g->awakeSawCount, 3);
    EXPECT_EQ(go.tag(), "Igrok");
    // A transform's Find reaches inactive children, while Engine::Find skips them; Body is loaded
    // inactive.
    GameObject* body = &go.transform().Find("Body")->gameObject();
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(g->buddy.get(), body->GetComponent<Gadget>().get());
    EXPECT_EQ(g->team[0].get(), g.get());
    EXPECT_FALSE(body->GetComponent<Gadget>()->enabled());
    EXPECT_FLOAT_EQ(g->offset.z, 3.f);
}

TEST(Templates, CopiesShareEqualCurvesAndAKeyAddedToOneLeavesTheOthers) {
    Engine e;
    e.types().Register<Gadget>();
    std::string error;
    // The root and "Same" hold identical keys, "Other" differs in its last value, and "SignedZero"
    // differs only in the sign of its first time.
    auto t = ObjectTemplate::FromJson(nlohmann::json::parse(R"({
        "components": [ { "type": "Gadget", "curve": [[0, 0], [1, 2]] } ],
        "children": [ { "name": "Same", "components": [ { "type": "Gadget", "curve": [[0, 0], [1, 2]] } ] },
                      { "name": "Other", "components": [ { "type": "Gadget", "curve": [[0, 0], [1, 3]] } ] },
                      { "name": "SignedZero", "components": [ { "type": "Gadget", "curve": [[-0.0, 0], [1, 2]] } ] } ]
    })"),
                                      "shared.json", e.types(), error);
    ASSERT_TRUE(t) << error;
    GameObject& a = e.Instantiate(*t, {0, 0, 0}, kQuatIdentity);
    GameObject& b = e.Instantiate(*t, {5, 0, 0}, kQuatIdentity);
    // An empty child name selects the root. The curve is returned by reference into the live
    // component, so adding a key through it changes that object and not a temporary.
    const auto curveOf = [](GameObject& root, const char* child) -> Curve& {
        GameObject& go = *child ? root.transform().Find(child)->gameObject() : root;
        return go.GetComponent<Gadget>()->curve;
    };
    Curve& ca = curveOf(a, "");
    EXPECT_TRUE(ca.SharesKeysWith(curveOf(a, "Same")));
    // Sharing reaches across instances of the template, not only across the objects of one tree.
    EXPECT_TRUE(ca.SharesKeysWith(curveOf(b, "")));
    EXPECT_TRUE(ca.SharesKeysWith(curveOf(b, "Same")));
    EXPECT_FALSE(ca.SharesKeysWith(curveOf(a, "Other")));
    // Equal as numbers, yet not the same bits: each keeps what its data said.
    EXPECT_FALSE(ca.SharesKeysWith(curveOf(a, "SignedZero")));
    // A comparison could not show this, since -0.0 == 0.0 is true; only the sign bit tells them
    // apart.
    EXPECT_TRUE(std::signbit(curveOf(b, "SignedZero").keys()[0].time));
    EXPECT_FLOAT_EQ(curveOf(a, "Other").Evaluate(1.f), 3.f);

    // AddKey returns the index of the new key, 2 for the third one. From here on this curve has
    // keys of its own, or the writes would show up in each curve that shared them.
    ASSERT_EQ(ca.AddKey(2.f, 10.f), 2);
    EXPECT_FLOAT_EQ(ca.Evaluate(2.f), 10.f);
    // The untouched curve ends at (1, 2) and holds that value past its last key, so it gives 2 at
    // time 2 where the changed one gives 10.
    EXPECT_FLOAT_EQ(curveOf(b, "").Evaluate(2.f), 2.f);
    EXPECT_EQ(curveOf(a, "Same").length(), 2u);
    // The curves that were not written to go on sharing with one another.
    EXPECT_TRUE(curveOf(b, "").SharesKeysWith(curveOf(a, "Same")));

    // A later copy still gets the template's keys, not the changed ones.
    GameObject& c = e.Instantiate(*t, {9, 0, 0}, kQuatIdentity);
    EXPECT_EQ(curveOf(c, "").length(), 2u);
    EXPECT_TRUE(curveOf(c, "").SharesKeysWith(curveOf(b, "")));
}

// expectedInError is a part of the message, not all of it, so a case can leave out the file name
// or the limits of a range.
struct BadTemplate {
    const char* json;
    const char* expectedInError;
};

class TemplateErrors : public ::testing::TestWithParam<BadTemplate> {};

// The texts are well-formed JSON, otherwise parse would throw before FromJson is reached; the
// mistakes are in what the JSON says.
TEST_P(TemplateErrors, NameTheFileAndTheJsonPath) {
    Engine e;
    e.types().Register<Gadget>();
    std::string error;
    auto t = ObjectTemplate::FromJson(nlohmann::json::parse(GetParam().json), "cars/x.json", e.types(), error);
    EXPECT_FALSE(t);
    EXPECT_NE(error.find("cars/x.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expectedInError), std::string::npos) << error;
    EXPECT_EQ(e.objects().size(), 0u);  // the check builds nothing in the real scene
}

// Array positions are steps of the path: "ratios/1" is the second ratio and "curve/0/2" the third
// number of the first key. The number 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32
// bits, and 1e39 is beyond the largest float, about 3.4e38; both must be reported instead of
// converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadTemplate{R"({"components":[{"type":"Gadget","powr":1}]})", "/components/0/powr: unknown field"},
        BadTemplate{R"({"components":[{"type":"Gadget","power":"high"}]})", "/components/0/power: expected a number"},
        BadTemplate{R"({"components":[{"type":"Gadget","count":1.5}]})", "expected an integer"},
        BadTemplate{R"({"children":[{"components":[{"type":"Gadget","pivot":"Nope/x"}]}]})",
                    "/children/0/components/0/pivot: dangling reference"},
        BadTemplate{R"({"components":[{"type":"Gizmo"}]})", "unknown component type 'Gizmo'"},
        BadTemplate{R"({"components":[{"type":"Gadget","ratios":[1,"x"]}]})", "ratios/1: expected a number"},
        BadTemplate{R"({"posiiton":[0,0,0]})", "/posiiton: unknown key"},
        BadTemplate{R"({"name":[{"type":"Rigidbody"}],"children":[{"name":7}]})", "/name: expected a string"},
        BadTemplate{R"({"children":[{"name":{"first":"Body"}}]})", "/children/0/name: expected a string"},
        // Numbers beyond the field's type are errors, never wrapped or converted out of range.
        BadTemplate{R"({"components":[{"type":"Gadget","count":4294967297}]})",
                    "/components/0/count: 4294967297 is outside -2147483648..2147483647"},
        BadTemplate{R"({"components":[{"type":"Gadget","count":-3000000000}]})",
                    "/components/0/count: -3000000000 is outside -2147483648..2147483647"},
        BadTemplate{R"({"components":[{"type":"Gadget","count":1e300}]})",
                    "/components/0/count: 1e+300 is outside -2147483648..2147483647"},
        BadTemplate{R"({"components":[{"type":"Gadget","power":1e39}]})", "/components/0/power: 1e+39 is outside"},
        BadTemplate{R"({"components":[{"type":"Gadget","offset":[0,-1e300,0]}]})",
                    "/components/0/offset/1: -1e+300 is outside"},
        BadTemplate{R"({"scale":[1,1e39,1]})", "/scale/1: 1e+39 is outside"},
        BadTemplate{R"({"components":[{"type":"Gadget","curve":[[0,1,1e39,0]]}]})", "curve/0/2: 1e+39 is outside"}));

TEST(Templates, ATreeDeeperThanSixtyFourLevelsIsAnError) {
    Engine e;
    nlohmann::json node = nlohmann::json::object();
    // Wraps the tree from the inside out: each pass makes the old tree the only child of a new
    // object. Seventy passes around the first empty object give 71 levels, more than the limit.
    for (int i = 0; i < 70; ++i) node = {{"children", nlohmann::json::array({std::move(node)})}};
    std::string error;
    EXPECT_FALSE(ObjectTemplate::FromJson(node, "cars/deep.json", e.types(), error));
    std::string path;
    // The root is level 1, so 63 steps down lead to the object on level 64. Its "children" would
    // open level 65, and that key is where the error points.
    for (int i = 0; i < 63; ++i) path += "/children/0";
    EXPECT_EQ(error, "cars/deep.json: " + path + "/children: the tree is deeper than 64 levels");
}

TEST(Templates, WholeNumbersWithinTheFieldsRangeRead) {
    Engine e;
    e.types().Register<Gadget>();
    std::string error;
    // Both ends of the 32-bit range are accepted. "3.0" and "1e3" are parsed as floating-point
    // numbers but have whole values, so they count as integers, unlike the 1.5 rejected above.
    for (const char* count : {"2147483647", "-2147483648", "3.0", "1e3"}) {
        // The number is spliced in as text, so the parser sees it spelled exactly as in the list.
        auto t = ObjectTemplate::FromJson(
            nlohmann::json::parse(std::string(R"({"components":[{"type":"Gadget","count":)") + count + "}]}"),
            "cars/x.json", e.types(), error);
        EXPECT_TRUE(t) << count << ": " << error;
    }
}

} // namespace
} // namespace tv::test
