/*
 * Adds the ramps, barriers, cones and cone stacks to the city. Ramps and barriers come from the
 * ground plan and are drawn into the chunk meshes, with their physical shapes set up on separate
 * objects. Single cones are only drawn, while cone stacks are real objects made by WorldProps. The
 * context's figures are updated along the way, and the stacks are counted by walking their objects
 * at the end.
 */
#include "content/city/CityProps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/city/CityBuildContext.h"
#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "content/WorldProps.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

namespace {

constexpr float kBarrierHeight = 0.8f;
constexpr float kBarrierPiece = 2.f;  // length of one red or white section, metres

// Builds the wedge once in a mesh of its own and uses it twice: appended to the chunk for drawing,
// and as the triangles of the collider. Both therefore have the same surface.
void Ramp(CityBuildContext& c, GameObject& parent, const CityPlan::Wedge& w, int index) {
    Mesh shape;
    CityMeshKit::Ramp(shape, w.center, w.heading, w.width, w.length, w.height, w.deck, w.baseY, citycolor::kRamp,
                      citycolor::kRampSide);
    Mesh& m = c.chunks.Solids(w.center);
    // The stripes below go into the chunk mesh only, not into shape, so the collider stays free of
    // them.
    m.Append(shape);
    // Two dark stripes across the slope make it read as a ramp from afar.
    const Vector2 f = w.Forward(), r(f.y, -f.x);
    // The deck is level, so stripes are placed along the slope alone.
    const float slope = w.length - w.deck;
    const Vector2 foot = w.center - f * (0.5f * w.length);
    for (float t : {0.3f, 0.65f}) {
        // A point on the slope: along runs from 0 at the foot to 1 at the deck, side from -1 to 1
        // across the width. The extra 2 cm keeps the stripe from flickering against the slope. On
        // a ramp 2 m high, along = 0.3 gives 0.6 + 0.02 m above the base.
        const auto at = [&](float along, float side) {
            const Vector2 g = foot + f * (along * slope) + r * (side * 0.5f * w.width);
            return Vector3(g.x, w.baseY + along * w.height + 0.02f, g.y);
        };
        CityMeshKit::Quad(m, {at(t, -1.f), at(t, 1.f), at(t + 0.08f, 1.f), at(t + 0.08f, -1.f)}, kVectorUp,
                          citycolor::kRampSide);
    }

    GameObject& go = c.Group("Ramp " + std::to_string(index), &parent.transform());
    std::vector<int> indices(shape.indices.begin(), shape.indices.end());
    // The collider is added straight to the object here, so the figure is raised here as well.
    ++c.stats.colliders;
    go.AddComponent<MeshCollider>().SetMesh(shape.positions, std::move(indices));
    c.Surface(go, 0, 1.f);
}

// Gives the context a single box for the whole run, then draws it as alternating red and white
// sections.
void Barrier(CityBuildContext& c, GameObject& parent, const CityPlan::Wall& wall, int index) {
    const Vector2 d = wall.to - wall.from;
    const float len = glm::length(d);
    // Measured from +z towards +x, hence x before y: a run along +x gives 90 degrees and one along
    // +z gives 0.
    const float heading = glm::degrees(std::atan2(d.x, d.y));
    const Vector2 mid = (wall.from + wall.to) * 0.5f;
    c.TurnedBox(parent, "Barrier " + std::to_string(index), Vector3(mid.x, 0.f, mid.y),
                Vector3(wall.width, kBarrierHeight, len), heading);
    // The sections are stretched or squeezed to fill the run exactly. A run of 7 m gives 3.5,
    // rounded to 4 sections of 1.75 m; a run of 0.5 m rounds to 0 and is raised to 1, which also
    // prevents a division by zero below.
    const int pieces = std::max(1, static_cast<int>(std::round(len / kBarrierPiece)));
    for (int i = 0; i < pieces; ++i) {
        // The half puts p at the middle of its section, as TurnedBox expects the centre of the
        // footprint.
        const Vector2 p = wall.from + d * ((static_cast<float>(i) + 0.5f) / static_cast<float>(pieces));
        const Color& col = i % 2 == 0 ? citycolor::kBarrierRed : citycolor::kBarrierWhite;
        CityMeshKit::TurnedBox(c.chunks.Solids(mid), Vector3(p.x, 0.f, p.y),
                               Vector3(wall.width, kBarrierHeight, len / static_cast<float>(pieces)), heading, col,
                               citycolor::Shade(col, 1.1f));
    }
}

// A flat square foot with a pyramid on it, 0.74 m high in all. No collider is made.
void Cone(Mesh& m, const Vector2& p, float baseY) {
    CityMeshKit::Box(m, Vector3(p.x - 0.22f, baseY, p.y - 0.22f), Vector3(p.x + 0.22f, baseY + 0.04f, p.y + 0.22f),
                     citycolor::kCone, citycolor::kCone);
    CityMeshKit::Pyramid(m, Vector3(p.x, baseY + 0.04f, p.y), 0.16f, 0.7f, citycolor::kCone);
}

/// Adds what was built under `root` (its own draws, colliders and objects) to the city's figures.
void Count(CityBuildContext& c, GameObject& root) {
    ++c.stats.objects;
    // Goes through the children first, so a whole subtree is counted with one call on its top
    // object.
    for (Transform* child : root.transform().children()) Count(c, child->gameObject());
    const MeshRenderer* r = root.GetComponent<MeshRenderer>().get();
    const MeshFilter* f = root.GetComponent<MeshFilter>().get();
    // An object counts as drawn only if it has a renderer, a filter and a mesh. A mesh shared by
    // several objects is counted once for each of them.
    if (r && f && f->mesh) {
        const auto tris = static_cast<std::int64_t>(f->mesh->triangleCount());
        ++c.stats.meshes;
        c.stats.triangles += tris;
        if (r->castShadows) {
            ++c.stats.shadowCasters;
            c.stats.shadowTriangles += tris;
        }
    }
    c.stats.colliders += static_cast<int>(root.GetComponents<Collider>().size());
}

} // namespace

void CityProps::Build(CityBuildContext& c) {
    if (!c.plan.wedges.empty()) {
        GameObject& ramps = c.Group("Ramps");
        for (std::size_t i = 0; i < c.plan.wedges.size(); ++i) Ramp(c, ramps, c.plan.wedges[i], static_cast<int>(i));
    }
    if (!c.plan.barriers.empty()) {
        GameObject& barriers = c.WallGroup("Barriers");
        for (std::size_t i = 0; i < c.plan.barriers.size(); ++i)
            Barrier(c, barriers, c.plan.barriers[i], static_cast<int>(i));
    }
    // GroundHeight lifts cones that stand on a block or in the park to the kerb height.
    for (const Vector2& p : c.map.cones) Cone(c.chunks.Solids(p), p, c.plan.GroundHeight(p));
    if (!c.map.coneStacks.empty()) {
        // Loose objects, not the city's scenery: on the default layer like any body.
        GameObject& stacks = c.engine.CreateGameObject("Cone Stacks", &c.root);
        for (std::size_t i = 0; i < c.map.coneStacks.size(); ++i) {
            const CityMap::ConeStack& s = c.map.coneStacks[i];
            WorldProps::ConeStack(c.engine, "Cone Stack " + std::to_string(i),
                                  Vector3(s.at.x, c.plan.GroundHeight(s.at), s.at.y), s.heading, &stacks.transform());
        }
        // Called once, after the loop, on the common parent; calling it for every stack as well
        // would count them twice.
        Count(c, stacks);
    }
}

} // namespace tv
