#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Mathf.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/ContactPoint.h"
#include "vehicle/meshVerts.h"

namespace tv {

class Mesh;
class MeshCollider;
class MeshFilter;
class Rigidbody;
class VehicleParent;
struct Collision;

/// Collision damage on a car's root: crash sound and sparks, health off the engine and
/// gearbox, dents in the body meshes and their collision meshes, parts pushed, hung on a
/// hinge or knocked off, glass shattered, suspensions bent and jammed, wheels lost. A repair
/// undoes all of it. After each handled collision the car ignores collisions for
/// `collisionTimeGap` seconds.
class VehicleDamage : public Component {
    TV_COMPONENT(VehicleDamage, Component)
public:
    static void Reflect(TypeBuilder<VehicleDamage>& b);

    /// Resistance, 0..1; at 1 or above nothing is damaged.
    float strength = 0.f;
    /// Damage per unit of impact speed (m/s), kept at 0 or above.
    float damageFactor = 1.f;
    /// Cap on the impact speed used, m/s.
    float maxCollisionMagnitude = 100.f;
    /// Contacts of one collision that are processed (>= 0).
    int maxCollisionPoints = 2;
    /// Contacts at or below this height in the car's local axes are ignored, metres.
    float collisionIgnoreHeight = 0.f;
    /// Spare suspensions and hover wheels whose wheel is grounded.
    bool ignoreGroundedWheels = false;
    /// Seconds after a handled collision during which no further one is handled.
    float collisionTimeGap = 0.1f;
    /// Remaining cool-down, seconds.
    float hitTime = 0.f;
    /// Dent meshes without the seam correction.
    bool seamlessDeform = false;
    /// Roughen dents with 2-D Perlin noise.
    bool usePerlinNoise = true;
    /// Recompute mesh normals after denting.
    bool calculateNormals = true;
    /// Objects whose engine or transmission loses health.
    std::vector<Ref<GameObject>> damageParts;
    /// Visible meshes that dent, their dented-since-finalising marks, private meshes and vertices.
    std::vector<Ref<MeshFilter>> deformMeshes;
    std::vector<bool> damagedMeshes;
    std::vector<std::shared_ptr<Mesh>> tempMeshes;
    std::vector<meshVerts> meshVertices;
    /// Collision meshes that dent, their marks, triangle lists and vertices.
    std::vector<Ref<MeshCollider>> deformColliders;
    std::vector<bool> damagedCols;
    std::vector<std::vector<int>> tempCols;
    std::vector<meshVerts> colVertices;
    /// Objects pushed by impacts (body panels, suspensions, hover wheels, detachable parts)
    /// and their local positions at creation.
    std::vector<Ref<GameObject>> displaceParts;
    std::vector<Vector3> initialPartPositions;
    /// Placeholder contact for damage applied without one.
    ContactPoint nullContact;
    /// Collisions handled since creation (diagnostics and tests).
    int handledHits = 0;

    /// Impact distances below this count as this, metres, so the falloff stays finite.
    static constexpr float kMinDistance = 0.001f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    /// Damage at a contact with the collision velocity `velocity` (m/s), its length capped
    /// at `forceLimit` for the dents.
    void ApplyDamage(const ContactPoint& contact, const Vector3& velocity, float forceLimit = math::kInfinity);
    /// Damage at a world point with a force (the surface normal is its direction).
    void ApplyDamage(const Vector3& point, const Vector3& force, float forceLimit = math::kInfinity);
    /// One damage per point, then one finalisation.
    void ApplyDamage(const std::vector<Vector3>& points, const Vector3& force, float forceLimit = math::kInfinity);
    /// Undoes all damage.
    void Repair();

    /// Largest distance of a dented vertex from where it started, metres.
    float MaxDent() const;
    /// Parts, wheels and hover wheels off, and glass broken.
    int PartsOff() const;

private:
    void Damage(const Vector3& point, const Vector3& force, float limit, const Vector3& normal, const ContactPoint* contact);
    void DentMeshes(const Vector3& p, const Vector3& fc, const Vector3& u, float r, float k, float m, float big);
    void DentColliders(const Vector3& p, const Vector3& fc, float r, float k, float m);
    void DisplaceParts(const Vector3& p, const Vector3& fc, float r, float k, float m, float big);
    void Finalise();
    void DestroyLooseParts();

    Ref<VehicleParent> vp_;
    Ref<Rigidbody> rb_;
    bool started_ = false;
};

} // namespace tv
