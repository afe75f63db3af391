// The cars name their broken-glass look and the surfaces of parts that come off from the
// materials file, and a name the file lacks fails the template with its place.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsMaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/ShatterPart.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

// Compares exactly, without a tolerance: both sides should come from the same entry of the
// materials file, so any difference means another surface was used.
bool Same(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return a.dynamicFriction == b.dynamicFriction && a.staticFriction == b.staticFriction &&
           a.bounciness == b.bounciness && a.frictionCombine == b.frictionCombine && a.bounceCombine == b.bounceCombine;
}

// An unknown name is recorded as a test failure and the default material is returned, so the test
// goes on. EXPECT is needed here because gtest's ASSERT macros only work in functions returning
// void.
PhysicsMaterial Named(Engine& e, const char* name) {
    PhysicsMaterial m;
    std::string error;
    EXPECT_TRUE(PhysicsMaterialLibrary::Of(e).Find(name, m, error)) << error;
    return m;
}

// Gives null both when the path leads nowhere and when the object there has no such component, so
// callers assert the result before they use it for the first time. The path is relative to the
// car's root.
template <class C> C* On(GameObject& car, const char* path) {
    Transform* t = car.transform().Find(path);
    return t ? t->gameObject().GetComponent<C>().get() : nullptr;
}

TEST(CarMaterials, TheCarsNameTheirBrokenGlassAndLoosePartSurfacesFromTheMaterialsFile) {
    for (const char* name : {"TrophyTruck", "Teshka"}) {
        SCOPED_TRACE(name);
        Engine e;
        SceneCatalog::RegisterTypes(e);
        CarCatalog cars(e);
        const ObjectTemplate* t = cars.Get(name, CarCatalog::Variant::AI);
        ASSERT_TRUE(t);
        GameObject& a = e.Instantiate(*t, Vector3(0.f), kQuatIdentity);
        // A second car from the same template, there only to show that the two do not share one
        // broken-glass material object: the pointers are compared, not the contents.
        GameObject& b = e.Instantiate(*t, Vector3(10.f, 0.f, 0.f), kQuatIdentity);
        for (const char* lamp : {"Lamps/Head L", "Lamps/Head R"}) {
            ShatterPart* glass = On<ShatterPart>(a, lamp);
            ASSERT_TRUE(glass) << lamp;
            ASSERT_TRUE(glass->brokenMaterial) << lamp;
            EXPECT_EQ(glass->brokenMaterial->name, "Broken Glass");
            EXPECT_TRUE(glass->brokenMaterial->transparent);
            EXPECT_NE(glass->brokenMaterial, On<ShatterPart>(b, lamp)->brokenMaterial) << "each car its own";
        }
        DetachablePart* bumper = On<DetachablePart>(a, "Front Bumper");
        ASSERT_TRUE(bumper);
        EXPECT_TRUE(Same(bumper->looseMaterial, Named(e, "Loose Part")));
        for (const char* wheel : {"FL/Wheel", "RR/Wheel"}) {
            Wheel* w = On<Wheel>(a, wheel);
            ASSERT_TRUE(w) << wheel;
            EXPECT_TRUE(Same(w->detachedTireMaterial, Named(e, "Loose Tire"))) << wheel;
            EXPECT_TRUE(Same(w->detachedRimMaterial, Named(e, "Loose Rim"))) << wheel;
        }

        // Broken, the lamp shows the broken glass over its lit look; repaired, its own again.
        ShatterPart& glass = *On<ShatterPart>(a, "Lamps/Head L");
        // A reference to the renderer itself, so the checks below see its material change as the
        // lamp breaks and is repaired.
        MeshRenderer& lens = *glass.rend;
        // Has to be taken before Shatter, while the lens still has its unbroken material; its name
        // is what the repaired lens is compared with.
        const auto whole = lens.material();
        glass.Shatter();
        // The lens is inspected only after a frame has run, both here and after Restore, not
        // straight after the call.
        e.RunFrame(1.0 / 60.0);
        EXPECT_EQ(lens.material(), glass.brokenMaterial);
        // With a broken material set the lens stays drawn, unlike the null case in the last test
        // of this file.
        EXPECT_TRUE(lens.enabled());
        glass.Restore();
        e.RunFrame(1.0 / 60.0);
        EXPECT_NE(lens.material(), glass.brokenMaterial);
        // rfind with position 0 can match only at the very start, so this asks that the name begin
        // with the original one. The repaired lens may therefore carry a different material object
        // or a longer name.
        EXPECT_EQ(lens.material()->name.rfind(whole->name, 0), 0u) << lens.material()->name;
    }
}

TEST(CarMaterials, TheHoverCarsLoosePadsUseTheLoosePartSurface) {
    Engine e;
    SceneCatalog::RegisterTypes(e);
    CarCatalog cars(e);
    const ObjectTemplate* t = cars.Get("Hover", CarCatalog::Variant::AI);
    ASSERT_TRUE(t);
    GameObject& car = e.Instantiate(*t, Vector3(0.f), kQuatIdentity);
    int pads = 0;
    for (const auto& pad : e.FindObjectsOfType<HoverWheel>()) {
        // The search covers the whole engine, so pads whose root object has another name are
        // skipped.
        if (pad->transform().root().gameObject().name != car.name) continue;
        ++pads;
        EXPECT_TRUE(Same(pad->detachedWheelMaterial, Named(e, "Loose Part")));
    }
    // Without this count the test would also pass if the loop had found no pads at all.
    EXPECT_EQ(pads, 4);
}

TEST(CarMaterials, ANameTheMaterialsFileLacksFailsTheTemplateWithItsPlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Two cases misspell a name by a letter or two, one gives a number where a name or null
    // belongs, and one uses the object form with a field that does not exist. Each message must
    // give the file, then the path to the field, then the reason.
    for (const Case& c : {
             Case{R"({"components":[{"type":"ShatterPart","brokenMaterial":"Broken Glas"}]})",
                  "/components/0/brokenMaterial: no material named 'Broken Glas' in materials.json"},
             Case{R"({"components":[{"type":"ShatterPart","brokenMaterial":7}]})",
                  "/components/0/brokenMaterial: expected a material name or null"},
             Case{R"({"components":[{"type":"DetachablePart","looseMaterial":"Loose Prat"}]})",
                  "/components/0/looseMaterial: no physics material named 'Loose Prat' in materials.json"},
             Case{R"({"components":[{"type":"DetachablePart","looseMaterial":{"grip":1}}]})",
                  "/components/0/looseMaterial: .grip: unknown field"},
         }) {
        SCOPED_TRACE(c.json);
        Engine e;
        // FromJson looks component types up in the engine's registry, so they have to be
        // registered before a template is read.
        SceneCatalog::RegisterTypes(e);
        std::string error;
        EXPECT_FALSE(ObjectTemplate::FromJson(nlohmann::json::parse(c.json), "cars/x.json", e.types(), error));
        // Searches for the text instead of comparing the whole message, so words before or after
        // it do not matter.
        EXPECT_NE(error.find(std::string("cars/x.json: ") + c.expected), std::string::npos) << error;
    }
    // The object form still reads, and null leaves the glass to be hidden when broken.
    Engine e;
    SceneCatalog::RegisterTypes(e);
    std::string error;
    auto t = ObjectTemplate::FromJson(
        nlohmann::json::parse(
            R"({"components":[{"type":"DetachablePart","looseMaterial":{"dynamicFriction":0.2}},
                              {"type":"ShatterPart","brokenMaterial":null}]})"),
        "cars/x.json", e.types(), error);
    ASSERT_TRUE(t) << error;
    GameObject& part = e.Instantiate(*t, Vector3(0.f), kQuatIdentity);
    // Only dynamicFriction is given in the JSON, and it is the only field checked here.
    EXPECT_FLOAT_EQ(part.GetComponent<DetachablePart>()->looseMaterial.dynamicFriction, 0.2f);
    EXPECT_FALSE(part.GetComponent<ShatterPart>()->brokenMaterial);
}

} // namespace
} // namespace tv
