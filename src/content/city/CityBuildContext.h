#pragma once

#include <string>

#include "content/city/CityChunks.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"
#include "content/city/CityPlan.h"
#include "platform/core/MathTypes.h"

namespace tv {

class BoxCollider;
class Engine;
class GameObject;
class Transform;
struct PhysicsMaterial;

/// What the parts of the city builder share while they build: the map, its plan, the chunk
/// meshes, the city's root object, and helpers that add static colliders (on the scenery
/// layer, or the walls layer for what is not driven on) and count what was made.
class CityBuildContext {
public:
    CityBuildContext(Engine& engine, const CityMap& map, const CityPlan& plan, CityChunks& chunks, Transform& root)
        : engine(engine), map(map), plan(plan), chunks(chunks), root(root) {}

    Engine& engine;
    const CityMap& map;
    const CityPlan& plan;
    CityChunks& chunks;
    Transform& root;
    CityLayout::Stats stats;

    /// An empty object at the world origin under `parent` (the city's root if null), on the
    /// scenery layer: its colliders are driven on.
    GameObject& Group(const std::string& name, Transform* parent = nullptr);
    /// The same on the walls layer, for what is not driven on (buildings, walls, parapets,
    /// barriers, poles, trees): the cars' wheels do not take it for ground.
    GameObject& WallGroup(const std::string& name, Transform* parent = nullptr);
    /// A static box collider on `owner` (an object at the world origin) spanning the world
    /// corners min..max.
    BoxCollider& Box(GameObject& owner, const Vector3& min, const Vector3& max);
    /// A static box on its own child of `parent` (on `parent`'s layer), turned by `heading`
    /// degrees about +Y:
    /// footprint centre `base` (y = its bottom), `size` = (across, height, along).
    BoxCollider& TurnedBox(GameObject& parent, const std::string& name, const Vector3& base, const Vector3& size,
                           float heading);
    /// Marks `ground`'s colliders as surface `row` of the scene's surface table (0 road,
    /// 1 mud, 2 grass) with the grip `friction` the wheels start from.
    void Surface(GameObject& ground, int row, float friction);
    /// A low-poly tree standing at ground position `at` on ground of height `baseY`, `scale`
    /// times the usual size: its mesh goes to the chunk's solids, a trunk collider to `owner`.
    void Tree(GameObject& owner, const Vector2& at, float baseY, float scale);
};

} // namespace tv
