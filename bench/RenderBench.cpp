// Frame time of the desktop renderer on a city-like scene of about 50,000 triangles with
// shadows on, through the same window, renderer and UI pass the game uses.
//
// The scene: a 400 m ground, a few hundred boxes and cylinders of varied sizes (the
// "city") around a ring road, six cars (a body and four wheels each) driving the ring, a
// sun with shadows, fog, the sky, and a HUD canvas with a panel and a few texts. The
// camera chases car 0 once round the ring over the timed frames, so every view direction
// is in the figures, not one lucky angle. Engine time steps a fixed 1/60 s per frame, so
// every run draws the same frames.
//
// Two runs over the same frames:
//   1. passes: each pass ends with glFinish and is timed on the wall clock (the
//      renderer's --frame-stats timing), giving shadow / main / post / UI;
//   2. frames: no per-pass waits, one glFinish after the frame is shown, so the frame time
//      is what a frame really costs the machine without the stalls of run 1.
// The machine is shared: the load average before and after is printed with the figures.

#include <epoxy/gl.h>

#include <CLI/CLI.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfModel.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/desktop/UiRenderer.h"
#include "content/SceneKit.h"
#include "vehicle/Skidmarks.h"

namespace {

using namespace tv;

constexpr float kPi = 3.14159265f;
constexpr float kRingRadius = 50.f;   // centre line of the ring road, metres
constexpr float kRoadHalfWidth = 7.f;
constexpr int kCars = 6;

struct Options {
    int width = 1280;
    int height = 720;
    int frames = 360;
    /// Untimed frames first: shader variants compile and the city settles into static batches.
    int warmup = 40;
    float renderScale = 1.f;
    int shadowMapSize = 2048;
    int msaa = 1;
    bool hdr = false;
    /// PNG of the last frame of the second run ("" = none).
    std::string screenshot;
    /// The cars as the game draws them (its glTF models, TrophyTruck and Teshka in turn), or
    /// the former stand-ins: a box with four cylinders.
    bool boxCars = false;
    /// After the two runs, a third with the cars laying tracks and strips behind their wheels.
    bool marks = false;
};

/// A small deterministic generator, so every run builds the same city.
class Lcg {
public:
    explicit Lcg(unsigned seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    unsigned state_;
};

struct Scene {
    std::vector<Transform*> cars;
    /// Height of each car's origin above the road, metres.
    std::vector<float> carHeights;
    Transform* camera = nullptr;
    Text* speedText = nullptr;
    std::int64_t triangles = 0;
    int renderers = 0;
};

GameObject& AddMesh(Engine& engine, Scene& scene, const std::string& name, Mesh mesh,
                    const std::shared_ptr<Material>& material, Transform* parent = nullptr) {
    GameObject& go = engine.CreateGameObject(name, parent);
    scene.triangles += static_cast<std::int64_t>(mesh.triangleCount());
    ++scene.renderers;
    go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
    go.AddComponent<MeshRenderer>().SetMaterial(material);
    return go;
}

void BuildCity(Engine& engine, Scene& scene) {
    Lcg rng(20240611u);
    std::vector<std::shared_ptr<Material>> materials;
    const Color palette[] = {{0.80f, 0.78f, 0.74f, 1.f}, {0.55f, 0.60f, 0.66f, 1.f}, {0.72f, 0.52f, 0.40f, 1.f},
                             {0.40f, 0.45f, 0.50f, 1.f}, {0.85f, 0.82f, 0.60f, 1.f}, {0.50f, 0.62f, 0.52f, 1.f},
                             {0.66f, 0.40f, 0.36f, 1.f}, {0.90f, 0.90f, 0.92f, 1.f}};
    for (int i = 0; i < 8; ++i) materials.push_back(std::make_shared<Material>("Facade " + std::to_string(i), palette[i]));

    // Lots on a 12 m grid; the ring road and a clear patch in the middle stay empty.
    int placed = 0;
    for (int gx = -12; gx <= 12; ++gx)
        for (int gz = -12; gz <= 12; ++gz) {
            const Vector3 lot(static_cast<float>(gx) * 12.f, 0.f, static_cast<float>(gz) * 12.f);
            const float r = glm::length(Vector3(lot.x, 0.f, lot.z));
            if (std::abs(r - kRingRadius) < kRoadHalfWidth + 4.f || r < 14.f || r > 140.f) continue;
            if (rng.Next() < 0.3f) continue;  // parks and yards
            const Color tint{rng.Range(0.85f, 1.f), rng.Range(0.85f, 1.f), rng.Range(0.85f, 1.f), 1.f};
            const auto& material = materials[static_cast<std::size_t>(placed) % materials.size()];
            const Vector3 jitter(rng.Range(-1.5f, 1.5f), 0.f, rng.Range(-1.5f, 1.5f));
            if (rng.Next() < 0.62f) {
                // A block with a plant room on its roof.
                const Vector3 size(rng.Range(4.f, 9.f), rng.Range(4.f, 36.f), rng.Range(4.f, 9.f));
                GameObject& go = AddMesh(engine, scene, "Block", MeshBuilder::Box(size, tint), material);
                go.transform().SetPosition(lot + jitter + Vector3(0.f, size.y * 0.5f, 0.f));
                go.transform().SetEulerAngles({0.f, rng.Range(0.f, 90.f), 0.f});
                const Vector3 roof(size.x * 0.4f, 2.5f, size.z * 0.5f);
                GameObject& top = AddMesh(engine, scene, "Roof", MeshBuilder::Box(roof, tint), materials[7], &go.transform());
                top.transform().SetLocalPosition({0.f, size.y * 0.5f + 1.25f, 0.f});
            } else {
                const float radius = rng.Range(1.5f, 4.5f), height = rng.Range(5.f, 30.f);
                GameObject& go =
                    AddMesh(engine, scene, "Tower", MeshBuilder::Cylinder(radius, height, 48, tint), material);
                go.transform().SetPosition(lot + jitter + Vector3(0.f, height * 0.5f, 0.f));
            }
            ++placed;
        }
}

/// The ground's grid takes whatever the rest of the scene leaves of `sceneTriangles`.
void BuildGround(Engine& engine, Scene& scene, std::int64_t sceneTriangles) {
    const double left = static_cast<double>(std::max<std::int64_t>(sceneTriangles - scene.triangles, 2));
    const int cells = std::max(1, static_cast<int>(std::lround(std::sqrt(left / 2.0))));
    auto grass = std::make_shared<Material>("Ground", Color{0.42f, 0.52f, 0.36f, 1.f});
    GameObject& ground = AddMesh(engine, scene, "Ground", MeshBuilder::Plane(400.f, 400.f, cells, cells), grass);
    ground.GetComponent<MeshRenderer>()->castShadows = false;
}

void BuildRoad(Engine& engine, Scene& scene) {
    auto asphalt = std::make_shared<Material>("Road", Color{0.20f, 0.20f, 0.22f, 1.f});
    std::vector<Vector3> ring;
    for (int i = 0; i <= 96; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / 96.f;
        ring.emplace_back(std::cos(a) * kRingRadius, 0.02f, std::sin(a) * kRingRadius);
    }
    GameObject& road = AddMesh(engine, scene, "Ring Road", MeshBuilder::Strip(ring, kRoadHalfWidth * 2.f), asphalt);
    road.GetComponent<MeshRenderer>()->castShadows = false;
}

Mesh BoxCarBody() { return MeshBuilder::Box({1.9f, 0.9f, 4.3f}); }
Mesh BoxCarWheel() { return MeshBuilder::Cylinder(0.38f, 0.3f, 16); }

void BuildBoxCars(Engine& engine, Scene& scene) {
    auto tyre = std::make_shared<Material>("Tyre", Color{0.08f, 0.08f, 0.08f, 1.f});
    for (int i = 0; i < kCars; ++i) {
        auto paint = std::make_shared<Material>("Paint " + std::to_string(i),
                                                Color{0.3f + 0.1f * static_cast<float>(i), 0.15f, 0.6f - 0.08f * static_cast<float>(i), 1.f});
        GameObject& body = AddMesh(engine, scene, "Car " + std::to_string(i), BoxCarBody(), paint);
        for (int w = 0; w < 4; ++w) {
            GameObject& wheel = AddMesh(engine, scene, "Wheel", BoxCarWheel(), tyre, &body.transform());
            wheel.transform().SetLocalPosition({w % 2 == 0 ? -0.95f : 0.95f, -0.25f, w < 2 ? 1.4f : -1.4f});
            wheel.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
        }
        scene.cars.push_back(&body.transform());
        scene.carHeights.push_back(0.8f);
    }
}

/// The game's cars: every drawn node of the car's model on an object of its own, through
/// the same GltfModel the car templates use (one paint variant, as in the game).
void BuildModelCars(Engine& engine, Scene& scene) {
    const char* names[] = {"TrophyTruck", "Teshka"};
    const float heights[] = {0.78f, 0.52f};  // each car's origin above the road at rest
    for (int i = 0; i < kCars; ++i) {
        const std::string file = std::string("cars/models/") + names[i % 2] + ".gltf";
        std::string error;
        const auto model = ModelLibrary::Of(engine).Load(file, error);
        if (!model) std::fprintf(stderr, "RenderBench: %s\n", error.c_str());
        GameObject& car = engine.CreateGameObject("Car " + std::to_string(i));
        std::vector<ModelPart> parts;
        for (std::size_t n = 0; model && n < model->nodes.size(); ++n) {
            const std::string path = model->PathOf(n);
            if (!model->nodes[n].mesh || path == "Body/Paint 1" || path == "Body/Paint 2") continue;
            ModelPart part;
            part.object = &engine.CreateGameObject(path, &car.transform());
            part.node = path;
            // As the templates have it: only the body, trim and cage cast shadows.
            part.castShadows = path.rfind("Body/", 0) == 0 || path == "Trim";
            parts.push_back(part);
            scene.triangles += static_cast<std::int64_t>(model->nodes[n].mesh->triangleCount());
            ++scene.renderers;
        }
        car.AddComponent<GltfModel>([&](GltfModel& m) {
            m.file = file;
            m.parts = std::move(parts);
        });
        scene.cars.push_back(&car.transform());
        scene.carHeights.push_back(heights[i % 2]);
    }
}

void BuildLightAndSky(Engine& engine) {
    GameObject& sun = engine.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50.f, 30.f, 0.f});
    Light& light = sun.AddComponent<Light>();
    light.shadows = Light::Shadows::Soft;
    light.shadowStrength = 0.8f;
    GameObject& settings = engine.CreateGameObject("Render Settings");
    RenderEnvironment& env = settings.AddComponent<RenderSettings>().environment;
    env.fog = true;
    env.fogStart = 60.f;
    env.fogEnd = 300.f;
}

GameObject& UiElement(Engine& engine, Transform& parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject& go = engine.CreateGameObject(name, &parent);
    go.AddComponent<RectTransform>().SetAnchoredRect(anchor, size, position);
    return go;
}

void BuildHud(Engine& engine, Scene& scene) {
    GameObject& root = engine.CreateGameObject("HUD");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    UiElement(engine, root.transform(), "Panel", {0.f, 1.f}, {520.f, 200.f}, {280.f, -120.f})
        .AddComponent<Image>()
        .color = Color{0.f, 0.f, 0.f, 0.45f};
    const struct {
        const char* name;
        const char* text;
        Vector2 anchor, position;
    } texts[] = {{"Lap", "LAP 2/3", {0.f, 1.f}, {200.f, -70.f}},
                 {"Time", "01:23.456", {0.f, 1.f}, {240.f, -150.f}},
                 {"Position", "3rd / 6", {1.f, 1.f}, {-220.f, -70.f}},
                 {"Speed", "0 km/h", {1.f, 0.f}, {-220.f, 80.f}}};
    for (const auto& t : texts) {
        Text& text = UiElement(engine, root.transform(), t.name, t.anchor, {420.f, 80.f}, t.position).AddComponent<Text>();
        text.text = t.text;
        text.fontSize = 56;
        text.color = Color{1.f, 1.f, 1.f, 1.f};
        if (std::string(t.name) == "Speed") scene.speedText = &text;
    }
}

Scene BuildScene(Engine& engine, bool boxCars) {
    Scene scene;
    BuildCity(engine, scene);
    BuildRoad(engine, scene);
    // The ground is the same whichever cars drive: it fills 50,000 triangles with the box cars.
    BuildGround(engine, scene, 50000 - kCars * static_cast<std::int64_t>(BoxCarBody().triangleCount() + 4 * BoxCarWheel().triangleCount()));
    if (boxCars) BuildBoxCars(engine, scene);
    else BuildModelCars(engine, scene);
    BuildLightAndSky(engine);
    BuildHud(engine, scene);
    GameObject& view = engine.CreateGameObject("Main Camera");
    Camera& camera = view.AddComponent<Camera>();
    camera.farClipPlane = 600.f;
    scene.camera = &view.transform();
    return scene;
}

/// Puts the cars and the chase camera where they are at `t` (0..1 = once round the ring).
void Pose(Scene& scene, float t) {
    for (int i = 0; i < kCars; ++i) {
        const float a = 2.f * kPi * (t + static_cast<float>(i) * 0.05f);
        const float lane = kRingRadius + (i % 2 == 0 ? -3.f : 3.f);
        const Vector3 p(std::cos(a) * lane, scene.carHeights[static_cast<std::size_t>(i)], std::sin(a) * lane);
        const Vector3 ahead(-std::sin(a), 0.f, std::cos(a));
        scene.cars[static_cast<std::size_t>(i)]->SetPosition(p);
        scene.cars[static_cast<std::size_t>(i)]->LookAt(p + ahead);
    }
    const Transform& car = *scene.cars.front();
    scene.camera->SetPosition(car.position() - car.forward() * 7.f + Vector3(0.f, 2.6f, 0.f));
    scene.camera->LookAt(car.position() + car.forward() * 4.f + Vector3(0.f, 0.6f, 0.f));
    if (scene.speedText) scene.speedText->text = std::to_string(120 + static_cast<int>(t * 40.f)) + " km/h";
}

/// Tracks and strips as the cars' wheels lay them in a drift: every wheel lays a section
/// into the scene's "Skid" ring each frame (one dynamic mesh, one draw) and keeps a strip
/// open, a ladder of 20 vertices rewritten every frame with an edge fixed every 0.1 s; a
/// full strip closes, stays 4 s and fades over 1 s while the next one opens, and the
/// faded ones are laid again, as the strip builders do. So about six strips a wheel are on
/// screen at once, 150 small transparent meshes for the six cars.
class MarkLayer {
public:
    static constexpr int kEdges = 10;  // vertex pairs in a strip
    static constexpr int kStripsPerWheel = 6;
    static constexpr float kEdgeSeconds = 0.1f, kFadeSeconds = 4.f;

    MarkLayer(Engine& engine, const Scene& scene) : scene_(scene) {
        GameObject& skid = SceneKit::SkidMarks(engine);
        skid_ = skid.GetComponent<Skidmarks>().get();
        objects_.push_back(&skid);
        auto rubber = std::make_shared<Material>("tire mark", Color{0.04f, 0.04f, 0.045f, 0.85f});
        rubber->transparent = true;
        rubber->lit = false;
        rubber->doubleSided = true;
        wheels_.resize(scene.cars.size() * 4);
        for (Wheel& w : wheels_)
            for (int k = 0; k < kStripsPerWheel; ++k) {
                GameObject& go = engine.CreateGameObject("Tire Mark");
                objects_.push_back(&go);
                MeshRenderer& r = go.AddComponent<MeshRenderer>();
                r.castShadows = false;
                r.SetMaterial(rubber);
                strips_.push_back(&r);
                auto mesh = std::make_shared<Mesh>();
                mesh->dynamic = true;
                mesh->positions.assign(2 * kEdges, Vector3(0.f));
                mesh->normals.assign(2 * kEdges, kVectorUp);
                mesh->colors.assign(2 * kEdges, Color{1.f, 1.f, 1.f, 0.f});
                mesh->uvs.assign(2 * kEdges, Vector2(0.f));
                for (int e = 0; e + 1 < kEdges; ++e) {
                    const auto a = static_cast<std::uint32_t>(2 * e);
                    mesh->indices.insert(mesh->indices.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
                }
                go.AddComponent<MeshFilter>().mesh = mesh;
                w.strips.push_back({mesh, -1.f});
            }
    }

    /// Lays this frame's marks under every wheel (`dt` seconds after the last frame).
    void Lay(float dt) {
        for (std::size_t c = 0; c < scene_.cars.size(); ++c) {
            const Transform& car = *scene_.cars[c];
            for (int k = 0; k < 4; ++k) {
                Wheel& w = wheels_[4 * c + static_cast<std::size_t>(k)];
                const Vector3 side = car.right() * (k % 2 == 0 ? -0.95f : 0.95f);
                const Vector3 at = Vector3(car.position().x, 0.03f, car.position().z) + side +
                                   car.forward() * (k < 2 ? 1.4f : -1.4f);
                w.lastSkid = skid_->AddSkidMark(at, kVectorUp, 1.f, w.lastSkid, true);
                LayStrip(w, at, car.right() * 0.19f, dt);
            }
        }
    }

    /// Puts every mark (the ring and the strips) on the screen or takes it off.
    void Show(bool shown) {
        for (GameObject* go : objects_) go->SetActive(shown);
    }
    /// Strips drawn a material at a time (as the game's strips are) or one draw each.
    void MergeStrips(bool merged) {
        for (MeshRenderer* r : strips_) r->mergeDraws = merged;
    }

private:
    struct Strip {
        std::shared_ptr<Mesh> mesh;
        float fade;  // seconds before it fades; -1 while open or spare
        float alpha = 0.f;
    };
    struct Wheel {
        std::vector<Strip> strips;
        int open = 0, edge = 0, lastSkid = -1;
        float gap = 0.f;
    };

    void LayStrip(Wheel& w, const Vector3& at, const Vector3& across, float dt) {
        for (std::size_t i = 0; i < w.strips.size(); ++i) {
            Strip& s = w.strips[i];
            if (static_cast<int>(i) == w.open) continue;
            if (s.fade > 0.f) {
                s.fade = std::max(s.fade - dt, 0.f);
            } else if (s.fade == 0.f && s.alpha > 0.f) {
                s.alpha -= dt;
                for (Color& col : s.mesh->colors) col.a = std::max(col.a - dt, 0.f);
                s.mesh->MarkChanged();
            }
        }
        Strip& s = w.strips[static_cast<std::size_t>(w.open)];
        w.gap -= dt;
        if (w.gap <= 0.f) {
            w.gap = kEdgeSeconds;
            if (++w.edge == kEdges) {  // full: it fades, the oldest strip is laid again
                s.fade = kFadeSeconds;
                s.alpha = 1.f;
                w.open = (w.open + 1) % kStripsPerWheel;
                w.edge = 0;
                Strip& next = w.strips[static_cast<std::size_t>(w.open)];
                next.fade = -1.f;
                for (Color& col : next.mesh->colors) col.a = 0.f;
                LayStrip(w, at, across, 0.f);
                return;
            }
        }
        // The open edge follows the tyre; everything past it is folded onto it.
        for (int e = w.edge; e < kEdges; ++e) {
            s.mesh->positions[static_cast<std::size_t>(2 * e)] = at + across;
            s.mesh->positions[static_cast<std::size_t>(2 * e + 1)] = at - across;
            s.mesh->colors[static_cast<std::size_t>(2 * e)].a = s.mesh->colors[static_cast<std::size_t>(2 * e + 1)].a =
                e == w.edge && e > 1 ? 0.9f : 0.f;
        }
        s.mesh->MarkChanged();
    }

    const Scene& scene_;
    Skidmarks* skid_ = nullptr;
    std::vector<Wheel> wheels_;
    std::vector<GameObject*> objects_;
    std::vector<MeshRenderer*> strips_;
};

struct Summary {
    double mean = 0, median = 0, p95 = 0, min = 0;
};

Summary Summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    s.median = v[v.size() / 2];
    s.min = v.front();
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    return s;
}

std::string LoadAverage() {
    std::string out;
    if (FILE* p = popen("uptime", "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    const auto at = out.find("load average");
    return at == std::string::npos ? out : out.substr(at);
}

/// CPU time of the whole process (every llvmpipe thread included), milliseconds.
double ProcessCpuMilliseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

/// CPU time of the calling thread, milliseconds: the thread that runs the engine and
/// feeds GL (on llvmpipe it also runs the vertex shaders and sorts triangles into tiles).
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Samples {
    std::vector<double> frame, shadow, main, post, ui;
    /// With marks: the frames drawn with the marks taken away (every other frame), and the
    /// frames with marks whose strips are drawn one call each (every fourth frame).
    std::vector<double> frameWithout, frameUnmerged;
    double drawCalls = 0, triangles = 0;
    /// CPU time per timed frame of all threads, and of the main thread, milliseconds.
    double cpuPerFrame = 0;
    double mainThreadCpuPerFrame = 0;
};

/// Runs warm-up then timed frames along the ring; returns the per-frame figures. With
/// `marks`, every other frame lays and draws them and the frames between draw without them
/// (`frameWithout`), so both see the same load on a shared machine.
Samples Run(Engine& engine, DesktopRenderer& renderer, Scene& scene, const Options& o, bool passTiming,
            MarkLayer* marks = nullptr) {
    using Clock = std::chrono::steady_clock;
    renderer.SetSynchronousPassTiming(passTiming);
    Samples s;
    const int total = o.warmup + o.frames;
    double cpuStart = 0, threadStart = 0;
    for (int i = 0; i < total; ++i) {
        const bool timed = i >= o.warmup;
        if (i == o.warmup) {
            cpuStart = ProcessCpuMilliseconds();
            threadStart = ThreadCpuMilliseconds();
        }
        const float t = timed ? static_cast<float>(i - o.warmup) / static_cast<float>(o.frames)
                              : static_cast<float>(i) / static_cast<float>(o.warmup);
        const bool shown = marks && i % 2 == 0;
        const bool unmerged = shown && i % 4 == 2;
        if (marks) {
            marks->Show(shown);
            marks->MergeStrips(!unmerged);
        }
        const auto start = Clock::now();
        Pose(scene, t);
        if (shown) marks->Lay(2.f / 60.f);
        if (!passTiming && i == total - 1 && !o.screenshot.empty()) renderer.RequestScreenshot(o.screenshot);
        renderer.BeginFrame();
        engine.RunFrame(1.0 / 60.0);
        renderer.FinishFrame(engine);
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        renderer.stats().frameMilliseconds = ms;
        if (!timed) continue;
        // Pass times of frame i arrive with BeginFrame of frame i + 1; one frame of lag does
        // not matter over a loop of hundreds.
        if (marks && !shown) {
            s.frameWithout.push_back(ms);
            continue;
        }
        if (unmerged) {
            s.frameUnmerged.push_back(ms);
            continue;
        }
        const RenderStats& st = renderer.stats();
        s.frame.push_back(ms);
        s.shadow.push_back(std::max(0.0, st.shadowPassMilliseconds));
        s.main.push_back(std::max(0.0, st.mainPassMilliseconds));
        s.post.push_back(std::max(0.0, st.postPassMilliseconds));
        s.ui.push_back(std::max(0.0, st.uiPassMilliseconds));
        s.drawCalls += st.drawCalls;
        s.triangles += static_cast<double>(st.triangles);
    }
    s.cpuPerFrame = (ProcessCpuMilliseconds() - cpuStart) / o.frames;
    s.mainThreadCpuPerFrame = (ThreadCpuMilliseconds() - threadStart) / o.frames;
    s.drawCalls /= static_cast<double>(s.frame.size());
    s.triangles /= static_cast<double>(s.frame.size());
    return s;
}

void PrintRow(const char* what, const std::vector<double>& v) {
    const Summary s = Summarise(v);
    std::printf("  %-7s mean %7.2f  median %7.2f  p95 %7.2f  min %7.2f ms\n", what, s.mean, s.median, s.p95, s.min);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Frame time of the desktop renderer on a 50,000-triangle city with shadows"};
    app.add_option("--width", o.width, "Window width, pixels")->check(CLI::Range(64, 8192))->capture_default_str();
    app.add_option("--height", o.height, "Window height, pixels")->check(CLI::Range(64, 8192))->capture_default_str();
    app.add_option("--frames", o.frames, "Timed frames per run")->check(CLI::Range(10, 100000))->capture_default_str();
    app.add_option("--warmup", o.warmup, "Untimed frames before each run")->check(CLI::Range(0, 10000))->capture_default_str();
    app.add_option("--render-scale", o.renderScale, "Scene resolution relative to the window")
        ->check(CLI::Range(0.25, 2.0))
        ->capture_default_str();
    app.add_option("--shadow-map", o.shadowMapSize, "Shadow map: 0, 1024 or 2048")
        ->check(CLI::IsMember({0, 1024, 2048}))
        ->capture_default_str();
    app.add_option("--msaa", o.msaa, "Multisampling: 1, 2 or 4")->check(CLI::IsMember({1, 2, 4}))->capture_default_str();
    app.add_flag("--hdr", o.hdr, "Floating-point scene target with tone mapping");
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_flag("--box-cars", o.boxCars, "Draw the cars as a box and four cylinders instead of the game's models");
    app.add_flag("--marks", o.marks,
                 "Then run the same frames again with the cars laying skid-mark tracks and tyre-mark strips");
    CLI11_PARSE(app, argc, argv);

    Log::setEchoToStderr(true);
    WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    config.vsync = false;
    config.title = "Torvane RenderBench";
    auto window = DesktopWindow::Open(config);
    if (!window) {
        std::fprintf(stderr, "RenderBench: no window (try SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    Engine engine;
    auto created = DesktopRenderer::Create(*window);
    if (!created) return 1;
    DesktopRenderer& renderer = *created;
    RenderPipelineSettings settings = renderer.settings();
    settings.renderScale = o.renderScale;
    settings.shadowMapSize = o.shadowMapSize;
    settings.msaa = o.msaa;
    settings.hdr = o.hdr;
    settings.vsync = false;
    renderer.Apply(settings);
    std::shared_ptr<UiRenderer> ui = UiRenderer::Create();
    if (!ui) return 1;
    renderer.AddScreenPass([ui](Engine& e, int w, int h) { ui->Draw(e, w, h); });
    engine.AddModule(std::move(created));
    Scene scene = BuildScene(engine, o.boxCars);

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("RenderBench: %dx%d (drawable %dx%d), render scale %.2f, shadow map %d, msaa %d%s\n", o.width,
                o.height, window->drawableWidth(), window->drawableHeight(), o.renderScale, o.shadowMapSize, o.msaa,
                o.hdr ? ", hdr" : "");
    std::printf("GL: %s | %s | video driver %s | LP_NUM_THREADS=%s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), window->videoDriver().c_str(),
                threads ? threads : "(unset: one per core)");
    std::printf("scene: %lld triangles in %d mesh renderers, %d %s, 1 sun, fog, sky, HUD with 4 texts\n",
                static_cast<long long>(scene.triangles), scene.renderers, kCars,
                o.boxCars ? "box cars" : "model cars (TrophyTruck, Teshka)");
    std::printf("load before: %s\n", LoadAverage().c_str());
    std::fflush(stdout);

    const Samples passes = Run(engine, renderer, scene, o, true);
    const Samples frames = Run(engine, renderer, scene, o, false);
    const std::string loadAfter = LoadAverage();

    std::printf("\nrun 1, each pass timed (glFinish at the end of every pass), %d frames:\n", o.frames);
    PrintRow("frame", passes.frame);
    PrintRow("shadow", passes.shadow);
    PrintRow("main", passes.main);
    PrintRow("post", passes.post);
    PrintRow("ui", passes.ui);
    std::printf("  draw calls %.0f, triangles submitted %.0f per frame (all passes)\n", passes.drawCalls,
                passes.triangles);
    std::printf("\nrun 2, whole frames (one glFinish after the frame is shown), %d frames:\n", o.frames);
    PrintRow("frame", frames.frame);
    std::printf("  cpu time per frame: all threads %.2f ms, main thread %.2f ms (run 1: %.2f, %.2f)\n",
                frames.cpuPerFrame, frames.mainThreadCpuPerFrame, passes.cpuPerFrame, passes.mainThreadCpuPerFrame);
    const Summary f = Summarise(frames.frame);
    std::printf("\nframe_ms mean %.2f median %.2f | shadow %.2f main %.2f post %.2f ui %.2f | draw calls %.0f | "
                "triangles %.0f | %s\n",
                f.mean, f.median, Summarise(passes.shadow).mean, Summarise(passes.main).mean,
                Summarise(passes.post).mean, Summarise(passes.ui).mean, frames.drawCalls, frames.triangles,
                f.median < 16.0 ? "under 16 ms" : "OVER 16 ms");
    std::printf("load after: %s\n", loadAfter.c_str());

    if (o.marks) {
        // The same frames with marks: a longer warm-up fills the ring and brings the strips
        // to their working number (laid, fading, spare) before the timing starts.
        MarkLayer layer(engine, scene);
        Options withMarks = o;
        withMarks.warmup = std::max(o.warmup, 720);
        withMarks.frames = 4 * o.frames;
        withMarks.screenshot.clear();
        const Samples marked = Run(engine, renderer, scene, withMarks, false, &layer);
        std::printf("\nrun 3, whole frames, every other one with marks (a full ring of 2560 sections, about "
                    "6 strips a wheel; of those, every other one with the strips drawn one call each), "
                    "%d frames with marks, %d without:\n", 2 * o.frames, 2 * o.frames);
        PrintRow("marks", marked.frame);
        PrintRow("one each", marked.frameUnmerged);
        PrintRow("none", marked.frameWithout);
        std::printf("  with marks: draw calls %.0f, triangles %.0f per frame\n", marked.drawCalls, marked.triangles);
        const double with = Summarise(marked.frame).median, none = Summarise(marked.frameWithout).median;
        const double each = Summarise(marked.frameUnmerged).median;
        std::printf("strips one draw each: median %.2f ms against %.2f ms without: %+.1f %%\n", each, none,
                    100.0 * (each / none - 1.0));
        std::printf("marks: median %.2f ms against %.2f ms without: %+.1f %% (%s)\n", with, none,
                    100.0 * (with / none - 1.0), with <= none * 1.1 ? "within 10 %" : "OVER 10 %");
        std::printf("load after marks: %s\n", LoadAverage().c_str());
    }
    return 0;
}
