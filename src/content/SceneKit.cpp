#include "content/SceneKit.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RendererFeature.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/TimeMaster.h"

namespace tv {

void SceneKit::AddMesh(GameObject& go, Mesh mesh, const Color& color, bool castShadows) {
    go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMaterial(std::make_shared<Material>(go.name, color));
    r.castShadows = castShadows;
}

GameObject& SceneKit::StaticBox(Engine& engine, const std::string& name, const Vector3& position, const Vector3& size,
                                const Color& color, const Quaternion& rotation, Transform* parent) {
    GameObject& go = engine.CreateGameObject(name, parent);
    go.transform().SetPositionAndRotation(position, rotation);
    AddMesh(go, MeshBuilder::Box(size), color, size.y > 0.3f);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

GameObject& SceneKit::SunAndCamera(Engine& engine, const Vector3& cameraPosition, const Vector3& lookAt) {
    GameObject& sun = engine.CreateGameObject("Sun");
    sun.transform().SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun.AddComponent<Light>();
    GameObject& view = engine.CreateGameObject("Main Camera");
    view.SetTag("MainCamera");
    view.transform().SetPosition(cameraPosition);
    view.transform().LookAt(lookAt);
    view.AddComponent<Camera>().farClipPlane = 1500.f;
    // The ears ride with the camera, so the cars' sounds come from where they are seen,
    // but 6 m along its view: the chase camera trails the car by about 7 m, so the player's
    // own car is the nearest thing heard, not a rival passing the lens.
    view.AddComponent<AudioListener>().earOffset = Vector3(0.f, 0.f, 6.f);
    return view;
}

GameObject& SceneKit::Canvas(Engine& engine) {
    GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.SetLayer(Layers::kUI);
    // The driving controls and the HUD sit in the corners and along the edges: a canvas
    // never smaller than the reference in either direction only moves them apart on a
    // portrait or a very wide window.
    canvas.AddComponent<tv::Canvas>().screenMatchMode = ScreenMatchMode::Expand;
    canvas.AddComponent<RectTransform>();
    return canvas;
}

Text& SceneKit::Label(Engine& engine, GameObject& canvas, const std::string& name, const Vector2& anchor,
                      const Vector2& size, float fontSize, const Vector2& position) {
    GameObject& go = engine.CreateGameObject(name, &canvas.transform());
    go.SetLayer(Layers::kUI);
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    auto& text = go.AddComponent<Text>();
    text.fontSize = fontSize;
    text.raycastTarget = false;
    return text;
}

void SceneKit::CountdownTexts(Engine& engine, GameObject& canvas) {
    Label(engine, canvas, "Countdown", Vector2(0.5f, 0.62f), Vector2(600.f, 160.f), 120.f);
    // Between the nitro panel (centre 500 up from the bottom) and the heat gauge (840).
    Label(engine, canvas, "TimeCharging", Vector2(1.f, 0.f), Vector2(200.f, 100.f), 64.f, Vector2(-175.f, 660.f));
}

GameObject& SceneKit::DrivingManagers(Engine& engine) {
    GameObject& manager = engine.CreateGameObject("Scene Manager");
    manager.AddComponent<GlobalControl>([](GlobalControl& g) {
        // Walls are not ground: a wheel that met one once the body tipped against it would
        // drive the car up it.
        g.wheelCastMask = ~((1u << Layers::kIgnoreWheelCast) | (1u << Layers::kIgnoreRaycast) | (1u << Layers::kWalls));
        g.groundMask = ~((1u << Layers::kIgnoreWheelCast) | (1u << Layers::kDetachablePart));
        // Loose parts and the wheels' own colliders do not dent a car.
        g.damageMask = ~((1u << Layers::kIgnoreWheelCast) | (1u << Layers::kDetachablePart));
    });
    manager.AddComponent<TimeMaster>([](TimeMaster& t) { t.destroyOnLoad = true; });
    manager.AddComponent<GroundSurfaceMaster>([](GroundSurfaceMaster& m) {
        GroundSurface road, mud, grass;
        road.name = "Road";
        mud.name = "Mud";
        mud.friction = 0.5f;
        grass.name = "Grass";
        grass.friction = 0.75f;
        m.surfaceTypes = {road, mud, grass};
    });
    return manager;
}

void SceneKit::GraphicsParts(Engine& engine, AppSettings& shell) {
    if (GameObject* sun = engine.Find("Sun")) shell.light = sun->GetComponent<Light>();
    GameObject& parts = engine.CreateGameObject("Graphics");
    shell.postProcess = &parts.AddComponent<PostProcess>([](PostProcess& p) { p.bloom = true; });
    shell.feature = &parts.AddComponent<RendererFeature>();
    shell.flare = &engine.CreateGameObject("LensFlare", &parts.transform());
}

} // namespace tv
