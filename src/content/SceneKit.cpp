#include "content/SceneKit.h"

#include "content/MudLensLook.h"

#include <algorithm>

#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/LensFlare.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RendererFeature.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/DestructObject.h"
#include "shell/AppSettings.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/TimeMaster.h"

namespace tv {

// The material takes the object's name, so name the object before calling this.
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
    // Thin slabs cast no shadow: a 0.2 m high box is left out, a 0.5 m one is not. The test uses
    // the unrotated height.
    AddMesh(go, MeshBuilder::Box(size), color, size.y > 0.3f);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

GameObject& SceneKit::SunAndCamera(Engine& engine, const Vector3& cameraPosition, const Vector3& lookAt) {
    GameObject& sun = engine.CreateGameObject("Sun");
    sun.transform().SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun.AddComponent<Light>();
    GameObject& view = engine.CreateGameObject("Main Camera");
    view.SetTag(tags::kMainCamera);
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
    const AudioClipBank* bank = engine.GetModule<AudioClipBank>();
    manager.AddComponent<GroundSurfaceMaster>([bank](GroundSurfaceMaster& m) {
        GroundSurface road, mud, grass;
        // Row 0's name is the one the tyre sounds know as the plain road.
        road.name = "Deffault";
        road.leaveSparks = true;
        mud.name = "Mud";
        mud.friction = 0.5f;
        grass.name = "Grass";
        grass.friction = 0.75f;
        grass.alwaysScrape = true;
        for (GroundSurface* g : {&road, &mud, &grass}) {
            if (!bank) break;
            g->tireSnd = bank->Find(ClipSynth::kTireSqueal);
            g->rimSnd = bank->Find(ClipSynth::kRimScrape);
            g->tireRimSnd = bank->Find(ClipSynth::kTireRim);
        }
        m.surfaceTypes = {road, mud, grass};
    });
    SkidMarks(engine);
    return manager;
}

void SceneKit::GraphicsParts(Engine& engine, AppSettings& shell) {
    if (GameObject* sun = engine.Find("Sun")) shell.light = sun->GetComponent<Light>();
    GameObject& parts = engine.CreateGameObject("Graphics");
    shell.postProcess = &parts.AddComponent<PostProcess>([](PostProcess& p) { p.bloom = true; });
    shell.feature = &parts.AddComponent<RendererFeature>();
    GameObject& flare = engine.CreateGameObject("LensFlare", &parts.transform());
    flare.AddComponent<LensFlare>();
    shell.flare = &flare;
}

std::shared_ptr<Texture> SceneKit::MarkTexture() {
    // Left half: dark rubber with lighter lengthwise streaks (tread lines); right half: mud,
    // brown and blotchy. Alpha fades to nothing at the outer edges so the marks look soft.
    constexpr int w = 64, h = 16;
    auto tex = std::make_shared<Texture>("skidmarks", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool mud = x >= w / 2;
            const int across = x % (w / 2);
            const float edge = std::min(across, w / 2 - 1 - across) / 4.f;
            const float alpha = std::min(edge, 1.f);
            const bool streak = (across % 5) == 2;
            const bool blotch = ((x * 7 + y * 13) % 11) < 3;
            const std::uint8_t r = mud ? (blotch ? 70 : 95) : (streak ? 60 : 20);
            const std::uint8_t g = mud ? (blotch ? 50 : 68) : (streak ? 60 : 20);
            const std::uint8_t b = mud ? (blotch ? 28 : 40) : (streak ? 62 : 22);
            const std::size_t i = 4 * static_cast<std::size_t>(y * w + x);
            tex->pixels[i] = r;
            tex->pixels[i + 1] = g;
            tex->pixels[i + 2] = b;
            tex->pixels[i + 3] = static_cast<std::uint8_t>(alpha * (mud ? 230.f : 200.f));
        }
    return tex;
}

GameObject& SceneKit::SkidMarks(Engine& engine) {
    GameObject& skid = engine.CreateGameObject("Skid");
    auto material = std::make_shared<Material>("skidmarks", Color{1.f, 1.f, 1.f, 1.f});
    material->mainTexture = MarkTexture();
    material->transparent = true;
    material->lit = false;
    skid.AddComponent<Skidmarks>([&](Skidmarks& s) { s.skidmarksMaterial = material; });
    return skid;
}

void SceneKit::MudLens(Engine& engine, GameObject& hudCanvas) {
    // A canvas of its own, under the one with the controls and the HUD: the mud is on the
    // lens, the readouts are read through it.
    GameObject& canvas = engine.CreateGameObject("Lens Canvas");
    canvas.SetLayer(Layers::kUI);
    canvas.AddComponent<tv::Canvas>().sortingOrder = -1;
    canvas.AddComponent<RectTransform>();
    GameObject& lens = engine.CreateGameObject("Mud Lens", &canvas.transform());
    lens.SetLayer(Layers::kUI);
    auto& rt = lens.AddComponent<RectTransform>();
    rt.anchorMin = Vector2(0.f, 0.f);
    rt.anchorMax = Vector2(1.f, 1.f);
    rt.sizeDelta = Vector2(0.f, 0.f);
    Image& image = lens.AddComponent<Image>([](Image& i) {
        i.raycastTarget = false;
        i.color = Color{0.3f, 0.21f, 0.1f, 0.f};
    });
    Animator& animator = lens.AddComponent<Animator>([](Animator& a) {
        AnimatorState clear, in, out;
        clear.name = "Clear";
        // A state without length never reaches the end the lens waits for.
        clear.length = 0.1f;
        clear.loop = false;
        in.name = "MudLensFadeIn";
        in.length = 0.6f;
        in.loop = false;
        out.name = "MudLensFadeOut";
        out.length = 0.8f;
        out.loop = false;
        a.states = {clear, in, out};
    });
    lens.AddComponent<MudLensLook>([&](MudLensLook& l) {
        l.animator = &animator;
        l.image = &image;
    });
    GameObject* skid = engine.Find("Skid");
    Skidmarks* marks = skid ? skid->GetComponent<Skidmarks>().get() : nullptr;
    if (!marks) return;
    marks->mudAnimator = &animator;
    for (const Ref<Text>& t : hudCanvas.GetComponentsInChildren<Text>(true))
        if (t && t->gameObject().name == "Speed") marks->speed = t;
}

GameObject& SceneKit::CrateStack(Engine& engine, const std::string& name, const Vector3& base) {
    GameObject& stack = engine.CreateGameObject(name);
    stack.transform().SetPosition(base);
    std::vector<Ref<Rigidbody>> crates;
    const Vector3 places[] = {{-0.52f, 0.5f, 0.f}, {0.52f, 0.5f, 0.f}, {0.f, 1.5f, 0.f}};
    for (const Vector3& p : places) {
        GameObject& crate = engine.CreateGameObject("Crate", &stack.transform());
        crate.transform().SetLocalPositionAndRotation(p, kQuatIdentity);
        AddMesh(crate, MeshBuilder::Box(Vector3(1.f)), Color{0.62f, 0.45f, 0.22f, 1.f});
        crate.AddComponent<BoxCollider>();
        Rigidbody& body = crate.AddComponent<Rigidbody>();
        body.SetMass(20.f);
        crates.push_back(&body);
    }
    // A touch on any crate wakes the stack (they rest on one another), so the first tells.
    stack.AddComponent<DestructObject>([&](DestructObject& d) { d.rigidbodies = crates; });
    return stack;
}

} // namespace tv
