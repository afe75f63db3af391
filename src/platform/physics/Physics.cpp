/*
 * Answers ray, segment, sphere-sweep and sphere-overlap queries against the Bullet world. Rays and
 * sweeps pass through Prepare, which refuses bad input, yields a unit direction and a capped
 * length, and brings pending transform writes into the world; the overlap query checks and syncs
 * for itself. The sync has to come before the Bullet call, or hits would be measured against old
 * poses. Bullet then calls back into a query struct: needsCollision drops whole objects by their
 * PhysicsTag, and addSingleResult maps a raw hit to its Collider, filters it again and stores it.
 * The Engine forms fetch the PhysicsWorld and forward.
 */
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTag.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayTester.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

using physics::FromBt;
using physics::IsFinite;
using physics::Num;
using physics::ToBt;

namespace {

// The layer number picks the bit: with mask 0b1010, layer 3 shifts down to 0b1 and passes, while
// layer 2 shifts down to 0b10 and fails.
bool InMask(const Collider& c, std::uint32_t mask) { return (mask >> c.gameObject().layer()) & 1u; }

// Objects worth looking at: not triggers, not on the skipped body, and static colliders
// only in the mask (bodies are filtered per child collider when hit).
bool Candidate(const btBroadphaseProxy* proxy, std::uint32_t mask, const Rigidbody* skipBody = nullptr) {
    const PhysicsTag* tag = PhysicsTag::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!tag) return false;
    if (skipBody && tag->body == skipBody) return false;
    if (tag->collider) return !tag->collider->isTrigger() && InMask(*tag->collider, mask);
    return true;
}

// Static and trigger objects name their collider directly. A body's tag only leads to a compound,
// so the child index is needed as well; it is read from m_triangleIndex, and a missing shape info
// counts as child 0.
Collider* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const PhysicsTag* tag = PhysicsTag::Of(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    return PhysicsTag::ColliderOf(object, info ? info->m_triangleIndex : 0);
}

void FillHit(RaycastHit& hit, Collider& c, const Vector3& point, const Vector3& normal, float distance, int triangle) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = c.attachedRigidbody();
    hit.triangleIndex = triangle;
}

} // namespace

// Moves the world point into the shape's own frame and asks the collider there. The frame comes
// from Bullet, not from the Transform, so the answer agrees with what the ray is tested against. A
// collider that is neither an own object in the world nor a compound child has no place, so
// nothing is inside it.
bool Physics::Inside(const Collider& c, const Vector3& worldPoint) {
    btTransform frame;
    if (c.ownObject_ && c.ownObjectInWorld_) {
        frame = c.ownObject_->getWorldTransform();
    } else if (c.body_ && c.childIndex_ >= 0) {
        frame = c.body_->body_->getWorldTransform() * c.body_->compound_->getChildTransform(c.childIndex_);
    } else {
        return false;
    }
    return c.Contains(frame.invXform(ToBt(worldPoint)));
}

// On success `unit` has length 1, `maxDistance` lies in 0..kMaxDistance and the world is synced
// for the layers in the mask. On refusal it logs, returns false and leaves both outputs and the
// world untouched.
bool Physics::Prepare(PhysicsWorld& world, const char* what, const Vector3& origin, const Vector3& direction,
                      float& maxDistance, Vector3& unit, std::uint32_t layerMask, const Rigidbody* skipBody) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length fails too. A NaN distance is refused
    // because std::clamp would pass it through; an infinite one is fine and gets capped.
    if (!IsFinite(origin) || !IsFinite(direction) || !(len > 1e-8f) || std::isnan(maxDistance)) {
        Log::error(std::string("Physics.") + what + ": origin " + Num(origin) + ", direction " + Num(direction) +
                   " refused (needs finite values and a direction that is not zero)");
        return false;
    }
    unit = direction / len;
    // A negative distance becomes 0: -5 gives 0, 20 stays 20, infinity gives 100000.
    maxDistance = std::clamp(maxDistance, 0.f, kMaxDistance);
    world.SyncTransforms(layerMask, skipBody);
    return true;
}

// Works in two modes. With `all` null it keeps the nearest hit and shortens the ray as it goes;
// otherwise it gathers one hit per collider over the full length.
struct Physics::RayQuery : btCollisionWorld::RayResultCallback, physics::RayChildFilter {
    std::uint32_t mask = 0;
    Vector3 origin{0.f}, unit{0.f};
    float length = 0.f;
    std::vector<RaycastHit>* all = nullptr;  // null: nearest only
    const Rigidbody* skipBody = nullptr;
    RaycastHit nearest;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Candidate(proxy, mask, skipBody); }
    // needsCollision lets a body through as a whole, so trigger flag and layer are judged here for
    // each child. An index with no collider behind it is turned down.
    bool NeedsChild(const btCollisionObject& object, int child) const override {
        const Collider* c = PhysicsTag::ColliderOf(&object, child);
        return c && !c->isTrigger() && InMask(*c, mask);
    }

    // The return value tells Bullet where to cut the rest of the ray: at the new hit in nearest
    // mode, unchanged for ignored and collected hits. Collecting must not lower
    // m_closestHitFraction, since a shorter ray would lose the colliders farther along.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || c->isTrigger() || !InMask(*c, mask)) return m_closestHitFraction;
        // Triangle meshes and heightfields (the static-only ones) are surfaces without an inside,
        // so only the solid shapes are asked whether they hold the origin.
        if (!c->staticOnly() && Physics::Inside(*c, origin)) return m_closestHitFraction;
        Vector3 n = FromBt(normalInWorld ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        n = math::Normalized(n);
        // Fractions run from 0 to 1 over the whole ray: 0.25 on a ray of 40 m is a distance of 10
        // m.
        const float d = r.m_hitFraction * length;
        // For a compound child the same field holds the child index, which must not be reported as
        // a triangle; such hits get -1.
        const int tri = c->staticOnly() && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (!all) {
            // On equal fractions the hit found first stays.
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            FillHit(nearest, *c, origin + unit * d, n, d, tri);
            found = true;
            return r.m_hitFraction;
        }
        // A mesh can report several triangles for one ray. A closer hit overwrites the collider's
        // entry in place and a farther one is dropped, so no collider appears twice.
        for (RaycastHit& h : *all) {
            if (h.collider.get() != c) continue;
            if (d < h.distance) FillHit(h, *c, origin + unit * d, n, d, tri);
            return m_closestHitFraction;
        }
        all->emplace_back();
        FillHit(all->back(), *c, origin + unit * d, n, d, tri);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

// `hit` is written only when something was found; after a miss or refused input it keeps the
// caller's value.
bool Physics::Raycast(PhysicsWorld& world, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
    Vector3 unit;
    if (!Prepare(world, "Raycast", origin, direction, maxDistance, unit, layerMask)) return false;
    RayQuery q;
    q.mask = layerMask;
    q.origin = origin;
    q.unit = unit;
    q.length = maxDistance;
    q.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    // The query goes in twice, once as Bullet's result callback and once as the filter for
    // compound children.
    physics::RayTester::Run(world.bulletWorld(), ToBt(origin), ToBt(origin + unit * maxDistance), q, &q);
    if (q.found) hit = q.nearest;
    return q.found;
}

bool Physics::Raycast(Engine& engine, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
    return Raycast(PhysicsWorld::Of(engine), origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Engine& engine, const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(engine, origin, direction, hit, maxDistance, layerMask);
}

int Physics::RaycastAll(PhysicsWorld& world, const Vector3& origin, const Vector3& direction,
                        std::vector<RaycastHit>& hits, float maxDistance, std::uint32_t layerMask,
                        const Rigidbody* skipBody) {
    // Emptied before the input check, so refused input leaves no hits of an earlier query behind.
    hits.clear();
    Vector3 unit;
    if (!Prepare(world, "RaycastAll", origin, direction, maxDistance, unit, layerMask, skipBody)) return 0;
    RayQuery q;
    q.mask = layerMask;
    q.origin = origin;
    q.unit = unit;
    q.length = maxDistance;
    q.all = &hits;
    q.skipBody = skipBody;
    q.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    physics::RayTester::Run(world.bulletWorld(), ToBt(origin), ToBt(origin + unit * maxDistance), q, &q);
    // A ray meets a handful of colliders; a stable insertion sort keeps equal distances in
    // the order found without the temporary buffer std::stable_sort allocates every call.
    for (std::size_t i = 1; i < hits.size(); ++i) {
        // Distances 5, 2, 9: the first round swaps 2 ahead of 5, the second leaves 9 where it is.
        // The strict comparison stops at equal distances, which is what keeps the order stable.
        for (std::size_t j = i; j > 0 && hits[j].distance < hits[j - 1].distance; --j) std::swap(hits[j], hits[j - 1]);
    }
    return static_cast<int>(hits.size());
}

std::vector<RaycastHit> Physics::RaycastAll(Engine& engine, const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    RaycastAll(PhysicsWorld::Of(engine), origin, direction, hits, maxDistance, layerMask);
    return hits;
}

// Turns the segment into a ray whose maxDistance is the segment's length. Ends that coincide or
// hold a NaN return false here quietly, where Raycast would log an error.
bool Physics::Linecast(Engine& engine, const Vector3& start, const Vector3& end, RaycastHit& hit,
                       std::uint32_t layerMask) {
    const float len = glm::length(end - start);
    if (!(len > 1e-8f)) return false;
    return Raycast(engine, start, end - start, hit, len, layerMask);
}

bool Physics::Linecast(Engine& engine, const Vector3& start, const Vector3& end, std::uint32_t layerMask) {
    RaycastHit hit;
    return Linecast(engine, start, end, hit, layerMask);
}

// Keeps the nearest hit of a sweep. There is no child filter here, so the layers of a body's
// children are first checked in addSingleResult.
struct Physics::SweepQuery : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask = 0;
    Vector3 origin{0.f}, unit{0.f};
    float length = 0.f;
    RaycastHit nearest;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Candidate(proxy, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || c->isTrigger() || !InMask(*c, mask)) return m_closestHitFraction;
        // A fraction of 0 means the sphere touched the collider before it moved, and such a start
        // overlap is not a hit.
        if (r.m_hitFraction <= 0.f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Vector3 n = FromBt(normalInWorld ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        m_closestHitFraction = r.m_hitFraction;
        // This is how far the sphere's centre travelled, not how far the touching point lies from
        // the origin.
        const float d = r.m_hitFraction * length;
        const int tri = c->staticOnly() && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Despite its name, m_hitPointLocal is in world space for Bullet's convex sweeps, so it
        // needs no transform, unlike the normal.
        FillHit(nearest, *c, FromBt(r.m_hitPointLocal), math::Normalized(n), d, tri);
        found = true;
        return r.m_hitFraction;
    }
};

bool Physics::SphereCast(PhysicsWorld& world, const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    Vector3 unit;
    // The negated comparison refuses a NaN radius along with zero and negative ones.
    if (!(radius > 0.f) || !std::isfinite(radius)) {
        Log::error("Physics.SphereCast: radius " + Num(radius) + " refused (needs > 0)");
        return false;
    }
    if (!Prepare(world, "SphereCast", origin, direction, maxDistance, unit, layerMask)) return false;
    btSphereShape sphere(radius);
    SweepQuery q;
    q.mask = layerMask;
    q.origin = origin;
    q.unit = unit;
    q.length = maxDistance;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * maxDistance));
    world.bulletWorld().convexSweepTest(&sphere, from, to, q, 0.f);
    if (q.found) hit = q.nearest;
    return q.found;
}

bool Physics::SphereCast(Engine& engine, const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask) {
    return SphereCast(PhysicsWorld::Of(engine), origin, radius, direction, hit, maxDistance, layerMask);
}

// Gathers the colliders that touch a probe object. addSingleResult returns 0 on every path, since
// there is no nearest hit to narrow down to.
struct Physics::OverlapQuery : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask = 0;
    const btCollisionObject* probe = nullptr;
    std::vector<Ref<Collider>>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Candidate(proxy, mask); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart, with a positive distance;
        // only touching or sinking in counts as overlap.
        if (cp.getDistance() > 0.f) return 0.f;
        // The probe can stand on either side of the pair, so the other object and the index
        // belonging to it are picked together.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsTag::ColliderOf(other, firstIsProbe ? index1 : index0);
        if (!c || c->isTrigger() || !InMask(*c, mask)) return 0.f;
        // Two shapes can share several contact points, and each of them lands here.
        for (const Ref<Collider>& r : *out)
            if (r.get() == c) return 0.f;
        out->emplace_back(c);
        return 0.f;
    }
};

int Physics::OverlapSphere(PhysicsWorld& world, const Vector3& center, float radius, std::vector<Ref<Collider>>& out,
                           std::uint32_t layerMask) {
    out.clear();
    if (!IsFinite(center) || !(radius > 0.f) || !std::isfinite(radius)) {
        Log::error("Physics.OverlapSphere: centre " + Num(center) + ", radius " + Num(radius) + " refused");
        return 0;
    }
    world.SyncTransforms(layerMask);
    btSphereShape sphere(radius);
    // The probe lives only for this call: it is never added to the world and carries no tag.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapQuery q;
    q.mask = layerMask;
    q.probe = &probe;
    q.out = &out;
    world.bulletWorld().contactTest(&probe, q);
    // Bullet reports in the order of its own search, which says nothing to callers; sorting by
    // object index makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const Ref<Collider>& a, const Ref<Collider>& b) {
        return a->objectId().index < b->objectId().index;
    });
    return static_cast<int>(out.size());
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Engine& engine, const Vector3& center, float radius,
                                                  std::uint32_t layerMask) {
    std::vector<Ref<Collider>> out;
    OverlapSphere(PhysicsWorld::Of(engine), center, radius, out, layerMask);
    return out;
}

} // namespace tv
