#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>


#include "content/CarCatalog.h"
#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "vehicle/VehicleParent.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

class EachCarModel : public ::testing::TestWithParam<const char*> {};

GameObject& Spawn(Engine& e, const char* car) {
    SceneCatalog::RegisterTypes(e);
    CarCatalog cars(e);
    const ObjectTemplate* t = cars.Get(car, CarCatalog::Variant::AI);
    EXPECT_TRUE(t);
    return e.Instantiate(*t, Vector3(0.f), kQuatIdentity);
}

std::shared_ptr<Mesh> MeshOf(GameObject& car, const std::string& path) {
    Transform* t = car.transform().Find(path);
    if (!t) return nullptr;
    auto f = t->gameObject().GetComponent<MeshFilter>();
    return f ? f->mesh : nullptr;
}

// What the damage and the lights work from: the objects, each with its own mesh.
TEST_P(EachCarModel, DrawsEveryPartOfTheNodeLayoutFromItsModel) {
    LogCapture log;
    Engine e;
    GameObject& car = Spawn(e, GetParam());
    EXPECT_FALSE(log.contains("GltfModel")) << log.lines().front().text;
    std::size_t triangles = 0;
    for (const char* path : {"Body/Paint 0", "Trim", "Glass", "Lamps/Head L", "Lamps/Head R", "Lamps/Brake L",
                             "Lamps/Brake R", "Lamps/Reverse L", "Lamps/Reverse R", "Lamps/Blinker FL",
                             "Lamps/Blinker FR", "Lamps/Blinker RL", "Lamps/Blinker RR", "FL/Wheel/Rim",
                             "FL/Wheel/Rim/Tire", "RR/Wheel/Rim/Tire"}) {
        auto mesh = MeshOf(car, path);
        ASSERT_TRUE(mesh && mesh->triangleCount() > 0) << path;
        EXPECT_EQ(mesh->Validate(), "") << path;
    }
    for (const char* path : {"Body/Paint 0", "Trim", "Glass", "FL/Wheel/Rim", "FL/Wheel/Rim/Tire", "FR/Wheel/Rim",
                             "FR/Wheel/Rim/Tire", "RL/Wheel/Rim", "RL/Wheel/Rim/Tire", "RR/Wheel/Rim", "RR/Wheel/Rim/Tire"})
        triangles += MeshOf(car, path)->triangleCount();
    for (int i = 0; i < car.transform().Find("Lamps")->childCount(); ++i)
        triangles += car.transform().Find("Lamps")->GetChild(i)->gameObject().GetComponent<MeshFilter>()->mesh->triangleCount();
    EXPECT_GE(triangles, 2000u);
    EXPECT_LE(triangles, 8000u);
    // Lamps sit where they light: heads at the front, brake lamps at the back, left on the left.
    const Vector3 head = car.transform().Find("Lamps/Head L")->localPosition();
    const Vector3 brake = car.transform().Find("Lamps/Brake R")->localPosition();
    EXPECT_LT(head.x, 0.f);
    EXPECT_GT(head.z, 1.5f);
    EXPECT_GT(brake.x, 0.f);
    EXPECT_LT(brake.z, -1.5f);
    // A wheel's rim turns about its own z axis: the model's rim is round about it.
    const Bounds rim = MeshOf(car, "FL/Wheel/Rim")->bounds();
    EXPECT_NEAR(rim.size().x, rim.size().y, 0.01f);
    EXPECT_LT(rim.size().z, rim.size().x);
}

// The garage's paint picker shows one child of "Body" at a time: every child is a whole
// painted body, and nothing else (glass, lamps, tyres) lives under "Body".
TEST_P(EachCarModel, BodyHoldsOnlyThePaintVariantsOneOfThemShown) {
    Engine e;
    GameObject& car = Spawn(e, GetParam());
    Transform* body = car.transform().Find("Body");
    ASSERT_TRUE(body);
    ASSERT_EQ(body->childCount(), 3);
    int shown = 0;
    std::vector<Color> paints;
    for (int i = 0; i < body->childCount(); ++i) {
        GameObject& v = body->GetChild(i)->gameObject();
        shown += v.activeSelf() ? 1 : 0;
        auto r = v.GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->material());
        paints.push_back(r->material()->color);
        EXPECT_EQ(v.GetComponent<MeshFilter>()->mesh->triangleCount(), MeshOf(car, "Body/Paint 0")->triangleCount());
    }
    EXPECT_EQ(shown, 1);
    EXPECT_NE(paints[0], paints[1]);
    EXPECT_NE(paints[1], paints[2]);
    // The glass is see-through and not painted.
    auto glass = car.transform().Find("Glass")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_TRUE(glass->material()->transparent);
}

TEST_P(EachCarModel, WithoutItsModelTheCarStillSpawnsDrawnAsBoxes) {
    LogCapture log;
    Engine e;
    const std::string file = std::string("cars/models/") + GetParam() + ".gltf";
    ModelLibrary::Of(e).Add(file, nullptr, file + ": no such file");
    GameObject& car = Spawn(e, GetParam());
    EXPECT_TRUE(log.contains(file + ": no such file; its parts are drawn as boxes"));
    EXPECT_TRUE(car.GetComponent<VehicleParent>());
    EXPECT_EQ(MeshOf(car, "Body/Paint 0")->triangleCount(), 12u);
    EXPECT_EQ(MeshOf(car, "FL/Wheel/Rim/Tire")->triangleCount(), 12u);
    EXPECT_FALSE(MeshOf(car, "Glass"));
}

INSTANTIATE_TEST_SUITE_P(Cars, EachCarModel, ::testing::Values("TrophyTruck", "Teshka"));

std::string Telemetry(const std::string& car, const std::filesystem::path& script, bool models) {
    std::string error;
    auto drive = DriveScript::Load(script, error);
    EXPECT_TRUE(drive) << error;
    const tv::testing::ScratchFolder folder("models");
    const auto out = folder.path() / (car + ".csv");
    {
        Engine engine;
        if (!models) ModelLibrary::Of(engine).Add("cars/models/" + car + ".gltf", nullptr, "left out");
        ContentOptions o;
        o.car = car;
        if (drive) o.drive = std::make_shared<const DriveScript>(std::move(*drive));
        o.telemetryFile = out.string();
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("ProvingGround");
        while (engine.time().time < 12.0 - 1e-9) engine.RunFrame(1.0 / 60.0);
    }
    // How deep a crash dents is measured on the meshes drawn, so that one column is left out.
    std::ifstream in(out);
    std::string text, line;
    int dentColumn = -1;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell, kept;
        for (int i = 0; std::getline(cells, cell, ','); ++i) {
            if (dentColumn < 0 && cell == "dent_max") dentColumn = i;
            if (i != dentColumn) kept += cell + ",";
        }
        text += kept + "\n";
    }
    return text;
}

// The models change what is drawn, not how the car drives: every shipped drive script
// gives the same telemetry with the models as with plain boxes (but for the dents' depth).
TEST_P(EachCarModel, DrivesTheSameWithItsModelAsWithBoxes) {
    LogCapture quiet;
    const std::filesystem::path data = std::filesystem::path(TORVANE_ASSET_DIR).parent_path() / "tests/data/drive";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().extension() != ".json") continue;
        ++scripts;
        const std::string drawn = Telemetry(GetParam(), entry.path(), true);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), '\n'), 590);
        EXPECT_TRUE(drawn == Telemetry(GetParam(), entry.path(), false)) << entry.path();
    }
    EXPECT_GE(scripts, 5);
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// The truck's front arms and shocks reach for the hub wherever the wheel is: at rest they
// keep their modelled length, and with the wheel pushed up they turn and stretch after it.
TEST(TrophyTruckModel, FrontSuspensionFollowsTheWheel) {
    Engine engine;
    ContentOptions o;
    o.car = "TrophyTruck";
    SceneCatalog::RegisterAll(engine, o);
    engine.LoadScene("ProvingGround");
    for (int i = 0; i < 150; ++i) engine.RunFrame(1.0 / 60.0);
    GameObject* car = engine.FindWithTag("Igrok");
    ASSERT_TRUE(car);
    Transform* arm = car->transform().Find("Suspension/FL Lower Arm");
    Transform* hub = car->transform().Find("Suspension/FL Hub");
    Transform* rim = car->transform().Find("FL/Wheel/Rim");
    ASSERT_TRUE(arm && hub && rim);
    EXPECT_NEAR(glm::length(hub->position() - rim->position()), 0.f, 1e-3f);
    EXPECT_NEAR(arm->localScale().z, 1.f, 0.1f);
    const float restPitch = arm->forward().y;
    // Lift the wheel 15 cm as a bump would: the arm swings up after the hub.
    rim->SetPosition(rim->position() + car->transform().up() * 0.15f);
    engine.RunFrame(0.0);
    EXPECT_GT(arm->forward().y, restPitch + 0.1f);
}

} // namespace
} // namespace tv
