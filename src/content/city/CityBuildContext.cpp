/*
 * Creates the scene objects and static colliders the city's parts ask for and counts them in the
 * shared stats. Boxes given as world corners become a size and centre on their owner, which is
 * right just while the owner stays unturned at the origin; turned boxes therefore get a child of
 * their own. A tree is split: its triangles join a chunk mesh, its collider goes on the owner.
 */
#include "content/city/CityBuildContext.h"

#include <cmath>

#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/GroundSurfaceInstance.h"

namespace tv {

GameObject& CityBuildContext::Group(const std::string& name, Transform* parent) {
    ++stats.objects;
    GameObject& go = engine.CreateGameObject(name, parent ? parent : &root);
    go.SetLayer(Layers::kScenery);
    return go;
}

GameObject& CityBuildContext::WallGroup(const std::string& name, Transform* parent) {
    GameObject& go = Group(name, parent);
    go.SetLayer(Layers::kWalls);
    return go;
}

BoxCollider& CityBuildContext::Box(GameObject& owner, const Vector3& min, const Vector3& max) {
    ++stats.colliders;
    auto& box = owner.AddComponent<BoxCollider>();
    // A flat or inverted extent is raised to 0.01 so the collider keeps some thickness.
    box.SetSize(glm::max(max - min, Vector3(0.01f)));
    box.SetCenter((min + max) * 0.5f);
    return box;
}

BoxCollider& CityBuildContext::TurnedBox(GameObject& parent, const std::string& name, const Vector3& base,
                                         const Vector3& size, float heading) {
    GameObject& go = Group(name, &parent.transform());
    // Group has just set the scenery layer; without this a barrier under a wall group would count
    // as ground.
    go.SetLayer(parent.layer());
    // The collider is centred on its object, so a box 2 m high with its base at 0.15 is placed at
    // 1.15.
    go.transform().SetPositionAndRotation(base + Vector3(0.f, 0.5f * size.y, 0.f), math::Euler(0.f, heading, 0.f));
    ++stats.colliders;
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
}

void CityBuildContext::Surface(GameObject& ground, int row, float friction) {
    ground.AddComponent<GroundSurfaceInstance>([&](GroundSurfaceInstance& g) {
        g.surfaceType = row;
        g.friction = friction;
    });
}

void CityBuildContext::Tree(GameObject& owner, const Vector2& at, float baseY, float scale) {
    Mesh& m = chunks.Solids(at);
    const float trunk = 0.22f * scale, height = 2.4f * scale;
    CityMeshKit::Box(m, Vector3(at.x - trunk, baseY, at.y - trunk), Vector3(at.x + trunk, baseY + height, at.y + trunk),
                     citycolor::kTrunk, citycolor::kTrunk);
    // Two stacked cones of leaves, the colour varied a little from tree to tree.
    const float shade = 0.85f + 0.3f * std::fmod(std::fabs(at.x * 0.37f + at.y * 0.61f), 1.f);
    const Color leaves = citycolor::Shade(citycolor::kLeaves, shade);
    CityMeshKit::Pyramid(m, Vector3(at.x, baseY + 0.8f * height, at.y), 2.3f * scale, 3.2f * scale, leaves);
    CityMeshKit::Pyramid(m, Vector3(at.x, baseY + 1.7f * height, at.y), 1.6f * scale, 2.6f * scale,
                         citycolor::Shade(leaves, 1.12f));
    // The collider's width does not follow the scale, and the leaves have none.
    Box(owner, Vector3(at.x - 0.3f, baseY, at.y - 0.3f), Vector3(at.x + 0.3f, baseY + height, at.y + 0.3f));
}

} // namespace tv
