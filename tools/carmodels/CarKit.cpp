/*
 * Makes the wheel meshes and lays a finished set of car parts out as a scene of materials, meshes
 * and nodes. Tire and rim are profiles turned around the axle. `Assemble` works from the bottom
 * up, because everything refers to earlier entries by index: materials come first, then meshes
 * that name a material, and a parent node before its children. Geometry is held through shared
 * pointers, so the three paint variants point at one mesh.
 */
#include "CarKit.h"

#include <cmath>
#include <memory>

#include "platform/core/Rotation.h"

namespace tv::carmodels {

Mesh TireMesh(const WheelPlan& w) {
    const float R = w.radius, r0 = w.rimRadius, h = w.width * 0.5f;
    // The widest point of the sidewall, 45% of the way from rim to tread: about 0.28 for a 0.24
    // rim in a 0.33 tire.
    const float wall = r0 + 0.45f * (R - r0);
    // The block callback below picks points by their index here: 2 and 3 form the outer shoulder,
    // 4 the middle of the tread, 5 and 6 the inner shoulder. Adding or moving a point means
    // changing those numbers too.
    const std::vector<Vector2> profile{{r0, h - 0.02f},          {wall, h},         {R - 0.05f, h - 0.01f},
                                       {R - 0.01f, h - 0.045f}, {R, 0.f},          {R - 0.01f, -h + 0.045f},
                                       {R - 0.05f, -h + 0.01f}, {wall, -h},        {r0, -h + 0.02f}};
    if (!w.knobby) {
        const std::vector<Vector2> smooth{{r0, h - 0.02f}, {wall, h}, {R - 0.04f, h - 0.015f}, {R, h * 0.45f},
                                          {R, -h * 0.45f}, {R - 0.04f, -h + 0.015f}, {wall, -h}, {r0, -h + 0.02f}};
        return Lathe(smooth, w.segments);
    }
    // Staggered blocks: every other segment stands proud, offset between the two halves.
    const float lug = 0.03f;
    return Lathe(profile, w.segments, {}, [lug](int point, int segment, float r) {
        const bool even = segment % 2 == 0;
        // Segment 0 raises the outer shoulder by 3 cm and segment 1 the inner one, and so on round
        // the tire. The middle rises by half a block on every segment, so the shoulders end up at
        // R + 0.02 and the centre at R + 0.015.
        if (point == 2 || point == 3) return r + (even ? lug : 0.f);
        if (point == 5 || point == 6) return r + (even ? 0.f : lug);
        if (point == 4) return r + lug * 0.5f;
        return r;
    });
}

Mesh RimMesh(const WheelPlan& w) {
    const float r0 = w.rimRadius, h = w.width * 0.5f;
    const float face = h - 0.03f;
    const std::vector<Vector2> profile{{0.001f, face + 0.015f}, {0.055f, face + 0.01f}, {0.08f, face - 0.03f},
                                       {r0 - 0.035f, face - 0.05f}, {r0 - 0.01f, face},   {r0, face - 0.015f},
                                       {r0 - 0.005f, -h + 0.03f}};
    Mesh rim = Lathe(profile, 12, {4});
    for (int s = 0; s < w.spokes; ++s) {
        // Five spokes stand 72 degrees apart. With no spokes the loop never runs, so the division
        // by the count is never reached with zero.
        const float a = 360.f * static_cast<float>(s) / static_cast<float>(w.spokes);
        const Quaternion q = math::Euler(0.f, 0.f, a);
        // Each spoke runs from 0.075 out to r0 - 0.035, the radius of a profile point above, so it
        // ends on the dish. A 0.24 rim gives a length of 0.13. The rim radius has to exceed 0.11
        // for the length to be positive.
        const float len = r0 - 0.11f;
        // The turn is applied to the centre as well as to the box; otherwise the spokes would all
        // pivot in the same spot.
        Add(rim, Box(q * Vector3(0.075f + len * 0.5f, 0.f, face - 0.02f), Vector3(len, 0.05f, 0.035f), q));
    }
    return rim;
}

namespace {

SceneMaterial Mat(std::string name, Color c, float metallic = 0.f, float roughness = 0.6f) {
    SceneMaterial m;
    m.name = std::move(name);
    m.color = c;
    m.metallic = metallic;
    m.roughness = roughness;
    return m;
}

// Moves the mesh into shared, read-only storage. The glTF writer recognises a repeated mesh by its
// address, so passing one pointer around also keeps the geometry from being written twice.
std::shared_ptr<const Mesh> Share(Mesh m) { return std::make_shared<const Mesh>(std::move(m)); }

} // namespace

// Takes `parts` by value because it moves the meshes out of it; a caller who still needs them
// passes a copy.
ModelScene Assemble(const CarDimensions& car, CarParts parts) {
    ModelScene scene;
    std::array<int, 3> paint{};
    for (int i = 0; i < 3; ++i)
        paint[static_cast<std::size_t>(i)] =
            scene.AddMaterial(Mat("paint " + std::to_string(i), car.paints[static_cast<std::size_t>(i)], 0.3f, 0.35f));
    // Maps the names used by the parts to material indices. Names coming from a design are looked
    // up with `at`, which throws on an unknown one, where `[]` would quietly add it with index 0,
    // the first paint.
    std::map<std::string, int> mats;
    mats["trim"] = scene.AddMaterial(Mat("trim", Color{0.05f, 0.05f, 0.055f, 1.f}, 0.f, 0.8f));
    mats["grey"] = scene.AddMaterial(Mat("grey", Color{0.22f, 0.22f, 0.23f, 1.f}, 0.2f, 0.6f));
    mats["chrome"] = scene.AddMaterial(Mat("chrome", Color{0.78f, 0.78f, 0.8f, 1.f}, 1.f, 0.2f));
    mats["plate"] = scene.AddMaterial(Mat("plate", Color{0.9f, 0.9f, 0.85f, 1.f}));
    mats["rubber"] = scene.AddMaterial(Mat("rubber", Color{0.035f, 0.035f, 0.035f, 1.f}, 0.f, 0.9f));
    mats["rim"] = scene.AddMaterial(Mat("rim", car.wheel.rim, 0.8f, 0.3f));
    SceneMaterial glass = Mat("glass", Color{0.05f, 0.07f, 0.09f, 0.72f}, 0.f, 0.05f);
    // The glass colour has an alpha of 0.72, which counts only with blending on: the writer marks
    // other materials as opaque.
    glass.blend = true;
    mats["glass"] = scene.AddMaterial(glass);
    // The keys of the four lamp materials are the values of `Lamp::kind`, not the material names.
    mats["head"] = scene.AddMaterial(Mat("lamp head", Color{0.92f, 0.92f, 0.85f, 1.f}, 0.f, 0.1f));
    mats["brake"] = scene.AddMaterial(Mat("lamp brake", Color{0.55f, 0.02f, 0.02f, 1.f}, 0.f, 0.1f));
    mats["reverse"] = scene.AddMaterial(Mat("lamp reverse", Color{0.85f, 0.85f, 0.85f, 1.f}, 0.f, 0.1f));
    mats["blinker"] = scene.AddMaterial(Mat("lamp blinker", Color{0.95f, 0.45f, 0.02f, 1.f}, 0.f, 0.1f));

    const int root = scene.AddNode(car.name, -1);
    const int body = scene.AddNode("Body", root);
    auto paintMesh = Share(std::move(parts.paint));
    for (int i = 0; i < 3; ++i) {
        SceneMesh m{"paint " + std::to_string(i), {ScenePrimitive{paint[static_cast<std::size_t>(i)], paintMesh}}};
        scene.AddNode("Paint " + std::to_string(i), body, scene.AddMesh(std::move(m)));
    }
    SceneMesh trim{"trim", {}};
    // One primitive per material name. The map iterates in name order, so the order of primitives
    // doesn't depend on how the design filled it.
    for (auto& [name, mesh] : parts.trim) trim.primitives.push_back(ScenePrimitive{mats.at(name), Share(std::move(mesh))});
    scene.AddNode("Trim", root, scene.AddMesh(std::move(trim)));
    scene.AddNode("Glass", root, scene.AddMesh(SceneMesh{"glass", {ScenePrimitive{mats["glass"], Share(std::move(parts.glass))}}}));
    const int lamps = scene.AddNode("Lamps", root);
    for (Lamp& l : parts.lamps) {
        const int mesh = scene.AddMesh(SceneMesh{"lamp " + l.name, {ScenePrimitive{mats.at(l.kind), Share(std::move(l.mesh))}}});
        scene.AddNode(l.name, lamps, mesh, l.center);
    }
    if (!parts.suspension.empty()) {
        const int suspension = scene.AddNode("Suspension", root);
        for (SuspensionPiece& p : parts.suspension) {
            const int mesh = scene.AddMesh(SceneMesh{p.name, {ScenePrimitive{mats.at(p.material), Share(std::move(p.mesh))}}});
            scene.AddNode(p.name, suspension, mesh, p.position, p.rotation);
        }
    }
    // All four wheels refer to this one rim mesh and one tire mesh; only their nodes differ.
    const int rim = scene.AddMesh(SceneMesh{"rim", {ScenePrimitive{mats["rim"], Share(RimMesh(car.wheel))}}});
    const int tire = scene.AddMesh(SceneMesh{"tire", {ScenePrimitive{mats["rubber"], Share(TireMesh(car.wheel))}}});
    struct Corner {
        const char* name;
        float x, z;
    };
    // The sign of x decides which way a wheel faces, so `halfTrack` has to be positive. With the
    // defaults the front left wheel stands at x = -0.8 and is turned by -90 degrees, the right one
    // by 90.
    for (const Corner& c : {Corner{"Wheel FL", -car.halfTrack, car.frontAxle}, Corner{"Wheel FR", car.halfTrack, car.frontAxle},
                            Corner{"Wheel RL", -car.halfTrack, car.rearAxle}, Corner{"Wheel RR", car.halfTrack, car.rearAxle}}) {
        // Each wheel's +Z points out of the car, as the suspensions turn their wheels.
        const int wheel = scene.AddNode(c.name, root, -1, Vector3(c.x, car.wheelY, c.z), math::Euler(0.f, c.x < 0.f ? -90.f : 90.f, 0.f));
        const int r = scene.AddNode("Rim", wheel, rim);
        // The tire hangs under the rim, so whatever turns the rim node carries the tire along.
        scene.AddNode("Tire", r, tire);
    }
    return scene;
}

} // namespace tv::carmodels
