#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace tv {

class Collider;
class Engine;
class PhysicsWorld;
class Rigidbody;

/// Scene queries against a layer mask. Triggers are never reported, back faces of triangle
/// meshes are not hit, and a ray never reports a collider that contains its origin. Pending
/// transform writes reach the world before each query. `maxDistance` is in metres; an
/// infinite one is capped at 100 km. Each query comes in an Engine form and a PhysicsWorld
/// form (for callers that keep the world at hand).
class Physics {
public:
    static constexpr float kMaxDistance = 1e5f;

    /// Nearest hit along the ray; `direction` need not be unit length (not zero).
    static bool Raycast(PhysicsWorld& world, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance, std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(Engine& engine, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance, std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(Engine& engine, const Vector3& origin, const Vector3& direction,
                        float maxDistance = kMaxDistance, std::uint32_t layerMask = kDefaultRaycastLayers);

    /// One hit per collider (its nearest), sorted by distance, into `hits` (cleared first;
    /// its capacity is reused). Returns the number of hits. The colliders of `skipBody`
    /// (when given) are passed over without being tested: a ray cast from inside a car
    /// that wants no hits on the car itself.
    static int RaycastAll(PhysicsWorld& world, const Vector3& origin, const Vector3& direction,
                          std::vector<RaycastHit>& hits, float maxDistance = kMaxDistance,
                          std::uint32_t layerMask = kDefaultRaycastLayers, const Rigidbody* skipBody = nullptr);
    static std::vector<RaycastHit> RaycastAll(Engine& engine, const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kMaxDistance,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);

    /// Nearest hit on the segment start..end.
    static bool Linecast(Engine& engine, const Vector3& start, const Vector3& end, RaycastHit& hit,
                         std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Linecast(Engine& engine, const Vector3& start, const Vector3& end,
                         std::uint32_t layerMask = kDefaultRaycastLayers);

    /// Sweeps a sphere of `radius` metres along the ray; colliders it overlaps at the start
    /// are not reported. `hit.point` is where the sphere touches.
    static bool SphereCast(PhysicsWorld& world, const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = kMaxDistance,
                           std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool SphereCast(Engine& engine, const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = kMaxDistance,
                           std::uint32_t layerMask = kDefaultRaycastLayers);

    /// Colliders touching or inside the sphere, each once, in a stable order, into `out`
    /// (cleared first). Returns the count.
    static int OverlapSphere(PhysicsWorld& world, const Vector3& center, float radius, std::vector<Ref<Collider>>& out,
                             std::uint32_t layerMask = kAllLayers);
    static std::vector<Ref<Collider>> OverlapSphere(Engine& engine, const Vector3& center, float radius,
                                                    std::uint32_t layerMask = kAllLayers);

private:
    struct RayQuery;
    struct SweepQuery;
    struct OverlapQuery;
    /// Whether `worldPoint` lies inside the solid shape of `c` (as placed in the world).
    static bool Inside(const Collider& c, const Vector3& worldPoint);
    static bool Prepare(PhysicsWorld& world, const char* what, const Vector3& origin, const Vector3& direction,
                        float& maxDistance, Vector3& unit, std::uint32_t layerMask,
                        const Rigidbody* skipBody = nullptr);
};

} // namespace tv
