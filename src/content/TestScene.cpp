/*
 * Builds a small scene in code: eight boxes in a row that turn at rising speeds, a ground plane, a
 * light and a camera. Spinner rotates its object on the physics step and keeps separate tallies of
 * physics steps and frames. BuildTestScene creates the objects through the engine it is given, and
 * AddMesh gives the visible ones their mesh and material.
 */
#include "content/TestScene.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

TV_DEFINE_COMPONENT(Spinner)

void Spinner::Reflect(TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

void Spinner::FixedUpdate() {
    ++fixedCalls;
    // Scaling by the step length ties the turn to elapsed time: 45 degrees per second at a 0.02 s
    // step gives 0.9 degrees per call.
    transform().Rotate(Vector3(0.f, degreesPerSecond * static_cast<float>(time().deltaTime), 0.f));
}

void Spinner::Update() { ++frameCalls; }

namespace {
void AddMesh(GameObject& go, Mesh mesh, const Color& color) {
    go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
    go.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>(go.name, color));
}
} // namespace

void BuildTestScene(Engine& engine) {
    for (int i = 0; i < 8; ++i) {
        GameObject& go = engine.CreateGameObject("Spinner " + std::to_string(i));
        // The spinners stand at x = 0, 2 and so on up to 14, so their middle is 7, the x that the
        // ground, the camera and its look-at point use.
        go.transform().SetPosition(Vector3(static_cast<float>(i) * 2.f, 0.f, 0.f));
        go.AddComponent<Spinner>([&](Spinner& s) { s.degreesPerSecond = 45.f * static_cast<float>(i + 1); });
        // A box per spinner, shaded from red to blue, standing on the ground.
        const float t = static_cast<float>(i) / 7.f;
        AddMesh(go, MeshBuilder::Box(Vector3(1.f)), Color{0.9f - 0.7f * t, 0.3f, 0.2f + 0.7f * t, 1.f});
    }
    GameObject& ground = engine.CreateGameObject("Ground");
    ground.transform().SetPosition(Vector3(7.f, -0.5f, 0.f));
    AddMesh(ground, MeshBuilder::Plane(300.f, 300.f, 30, 30), Color{0.45f, 0.55f, 0.35f, 1.f});
    ground.GetComponent<MeshRenderer>()->castShadows = false;  // flat ground shades nothing

    GameObject& sun = engine.CreateGameObject("Sun");
    sun.transform().SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun.AddComponent<Light>();

    GameObject& view = engine.CreateGameObject("Main Camera");
    view.SetTag(tags::kMainCamera);
    view.transform().SetPosition(Vector3(7.f, 5.f, -11.f));
    view.transform().LookAt(Vector3(7.f, 0.f, 0.f));
    view.AddComponent<Camera>();
}

} // namespace tv
