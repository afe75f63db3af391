#include "platform/physics/RayTester.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "platform/physics/MeshRayGrid.h"

namespace tv::physics {

namespace {

using Callback = btCollisionWorld::RayResultCallback;

/// Tags the hits of a compound's child with the child's index, as Bullet does for its own
/// compound traversal, so the hit maps back to the child's collider.
struct ChildHits : Callback {
    Callback& user;
    int child;
    ChildHits(Callback& u, int i) : user(u), child(i) {
        m_closestHitFraction = user.m_closestHitFraction;
        m_flags = user.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return user.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar result = user.addSingleResult(r, normalInWorld);
        m_closestHitFraction = user.m_closestHitFraction;
        return result;
    }
};

/// Slab test of the ray against a box at `pose`. A ray starting inside or on the box does
/// not hit it (the face it would report is undefined).
void TestBox(const btBoxShape& box, const btTransform& pose, const btCollisionObject* object, int child,
             const btVector3& from, const btVector3& to, Callback& callback) {
    // Bullet keeps the margin inside the box: with margin the extents are the box's size.
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar fraction = callback.m_closestHitFraction;
    btVector3 normal(0, 0, 0);
    if (!btRayAabb(pose.invXform(from), pose.invXform(to), -half, half, fraction, normal)) return;
    if (normal.isZero()) return;
    // btRayAabb's normal points into the box; hits report the outward face normal.
    btCollisionWorld::LocalShapeInfo info{-1, child};
    btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, pose.getBasis() * -normal, fraction);
    callback.addSingleResult(r, true);
}

bool IsBox(const btCollisionShape& shape) { return shape.getShapeType() == BOX_SHAPE_PROXYTYPE; }

/// The grid a MeshCollider keeps for its triangle mesh shape, or null for any other shape.
const MeshRayGrid* RayGridOf(const btCollisionShape& shape) {
    if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
    return static_cast<const MeshRayGrid*>(shape.getUserPointer());
}

/// A static triangle mesh through its grid, in the mesh's frame as Bullet's own mesh ray
/// does it. False when the grid hands the ray back (too long, too far out).
bool TestMesh(const MeshRayGrid& grid, const btTransform& pose, const btCollisionObject* object, const btVector3& from,
              const btVector3& to, Callback& callback) {
    const btTransform toLocal = pose.inverse();
    return grid.Cast(toLocal * from, toLocal * to, object, pose.getBasis(), callback);
}

/// Cheap rejection before a shape's own (iterative) ray test: the ray must reach the
/// shape's bounding box.
bool ReachesBounds(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar closest) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    btScalar fraction = closest;
    btVector3 normal;
    if (TestPointAgainstAabb2(lo, hi, from)) return true;
    return btRayAabb(from, to, lo, hi, fraction, normal);
}

struct Traversal : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromPose, toPose;
    Callback& callback;
    const RayChildFilter* filter;

    Traversal(const btVector3& f, const btVector3& t, Callback& cb, const RayChildFilter* childFilter)
        // An unturned pose straight from the identity basis: the same numbers the identity
        // quaternion gives, without working them out for every ray.
        : from(f), to(t), fromPose(btMatrix3x3::getIdentity(), f), toPose(btMatrix3x3::getIdentity(), t), callback(cb),
          filter(childFilter) {
        const btVector3 dir = (t - f).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(t - f);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (callback.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (callback.needsCollision(object->getBroadphaseHandle())) Test(*object);
        return true;
    }

    void Test(const btCollisionObject& object) {
        const btCollisionShape& shape = *object.getCollisionShape();
        const btTransform& pose = object.getWorldTransform();
        if (IsBox(shape)) return TestBox(static_cast<const btBoxShape&>(shape), pose, &object, -1, from, to, callback);
        if (const MeshRayGrid* grid = RayGridOf(shape); grid && TestMesh(*grid, pose, &object, from, to, callback))
            return;
        if (!shape.isCompound()) {
            const btCollisionObjectWrapper wrap(nullptr, &shape, &object, pose, -1, -1);
            return btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrap, callback);
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        const btCollisionObjectWrapper parent(nullptr, &shape, &object, pose, -1, -1);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (filter && !filter->NeedsChild(object, i)) continue;
            const btCollisionShape& child = *compound.getChildShape(i);
            const btTransform childPose = pose * compound.getChildTransform(i);
            if (IsBox(child)) {
                TestBox(static_cast<const btBoxShape&>(child), childPose, &object, i, from, to, callback);
                continue;
            }
            if (!ReachesBounds(child, childPose, from, to, callback.m_closestHitFraction)) continue;
            const btCollisionObjectWrapper wrap(&parent, &child, &object, childPose, -1, i);
            ChildHits hits(callback, i);
            btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrap, hits);
        }
    }
};

/// The walk btDbvtBroadphase::rayTest makes over one of its trees, handing the traversal
/// the same leaves in the same order. Leaves get Bullet's ray-box test; a branch is only
/// asked whether it meets the segment's bounds (grown past any rounding of that test), a
/// cheaper question that lets through every branch the ray test lets through, so no leaf
/// is lost. Most branches near a short ray (a wheel's) are turned away by it.
void WalkTree(const btDbvt& tree, const btVector3& segmentLo, const btVector3& segmentHi, Traversal& traversal,
              std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    stack.clear();
    stack.push_back(tree.m_root);
    btVector3 bounds[2];
    do {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            if (!TestAabbAgainstAabb2(node->volume.Mins(), node->volume.Maxs(), segmentLo, segmentHi)) continue;
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        bounds[0] = node->volume.Mins();
        bounds[1] = node->volume.Maxs();
        btScalar tmin = 1;
        if (btRayAabb2(traversal.from, traversal.m_rayDirectionInverse, traversal.m_signs, bounds, tmin, 0,
                       traversal.m_lambda_max))
            traversal.process(static_cast<const btBroadphaseProxy*>(node->data));
    } while (!stack.empty());
}

} // namespace

void RayTester::Run(btCollisionWorld& world, const btVector3& from, const btVector3& to, Callback& callback,
                    const RayChildFilter* filter) {
    Traversal traversal(from, to, callback, filter);
    btBroadphaseInterface& broadphase = *world.getBroadphase();
    if (typeid(broadphase) != typeid(btDbvtBroadphase)) {
        broadphase.rayTest(from, to, traversal);
        return;
    }
    // The segment's bounds, grown by far more than the ray-box test's rounding (a few ulps
    // of the coordinates): a branch they miss is missed by the ray.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btScalar reach = std::max({std::abs(lo.x()), std::abs(lo.y()), std::abs(lo.z()), std::abs(hi.x()),
                                     std::abs(hi.y()), std::abs(hi.z())});
    const btScalar grow = btScalar(1e-3) + reach * btScalar(1e-5);
    lo -= btVector3(grow, grow, grow);
    hi += btVector3(grow, grow, grow);
    // Kept between rays: the walk's stack grows to the trees' depth once.
    thread_local std::vector<const btDbvtNode*> stack;
    auto& dbvt = static_cast<btDbvtBroadphase&>(broadphase);
    WalkTree(dbvt.m_sets[0], lo, hi, traversal, stack);
    WalkTree(dbvt.m_sets[1], lo, hi, traversal, stack);
}

} // namespace tv::physics
