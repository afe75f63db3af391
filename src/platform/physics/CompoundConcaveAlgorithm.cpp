#include "platform/physics/CompoundConcaveAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/MeshRayGrid.h"

#include <bit>
#include <cstdint>
#include <new>

namespace tv {

namespace {

// The dispatcher's pool hands out blocks sized for Bullet's largest algorithm, which the
// compound-compound one is part of; a bigger one would be written past its block.
static_assert(sizeof(CompoundConcaveAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

using ChildMask = std::uint64_t;
constexpr int kMaxChildren = 64;
ChildMask Bit(int i) { return ChildMask{1} << i; }

// Added to the reach of every child: our child bounds are computed like the ones Bullet's
// per-child walk uses, this covers any rounding between the two. It only costs a child that
// is almost in reach an unneeded walk.
constexpr btScalar kSafety = 0.01f;

constexpr int kConcaveTypes[] = {TRIANGLE_MESH_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                 TERRAIN_SHAPE_PROXYTYPE};

// Marks the children whose reach overlaps the bounds of a triangle: the same test Bullet's
// convex-concave algorithm makes before it looks closer at a triangle.
struct ChildrenNearTriangles final : btTriangleCallback {
    const btVector3* lo = nullptr;
    const btVector3* hi = nullptr;
    ChildMask wanted = 0;
    ChildMask found = 0;

    void processTriangle(btVector3* t, int, int) override {
        btVector3 tlo = t[0], thi = t[0];
        tlo.setMin(t[1]);
        tlo.setMin(t[2]);
        thi.setMax(t[1]);
        thi.setMax(t[2]);
        for (ChildMask left = wanted & ~found; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            if (TestAabbAgainstAabb2(tlo, thi, lo[i], hi[i])) found |= Bit(i);
        }
    }
};

} // namespace

btCollisionAlgorithm* CompoundConcaveAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundConcaveAlgorithm));
    return new (mem) CompoundConcaveAlgorithm(ci, body0, body1, m_swapped);
}

void CompoundConcaveAlgorithm::Register(btCollisionDispatcher& dispatcher, btCollisionAlgorithmCreateFunc& forward,
                                        btCollisionAlgorithmCreateFunc& swapped) {
    for (int type : kConcaveTypes) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type, &forward);
        dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE, &swapped);
    }
}

CompoundConcaveAlgorithm::CompoundConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1, bool swapped)
    : btCompoundCollisionAlgorithm(ci, body0, body1, swapped) {}

void CompoundConcaveAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                btManifoldResult* result) {
    const btCollisionObjectWrapper* compoundWrap = m_isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0 : body1;
    const auto& compound = static_cast<const btCompoundShape&>(*compoundWrap->getCollisionShape());
    const btCollisionShape& other = *otherWrap->getCollisionShape();
    // A closest-point query makes throw-away child algorithms. With a child tree Bullet visits
    // the children in the tree's order, which is the order missing child algorithms (and their
    // manifolds) are made in; ours are visited by index, as Bullet does without a tree.
    if (result->m_closestPointDistanceThreshold > 0 || compound.getDynamicAabbTree() ||
        compound.getNumChildShapes() > kMaxChildren || !other.isConcave()) {
        btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    if (compound.getUpdateRevision() != m_compoundShapeRevision) {
        removeChildAlgorithms();
        preallocateChildAlgorithms(body0, body1);
        m_compoundShapeRevision = compound.getUpdateRevision();
    }
    const int n = m_childCollisionAlgorithms.size();
    if (n == 0) return;

    // Contacts from the last step first, as in Bullet: moved apart, they are dropped.
    ChildMask holding = 0;
    for (int i = 0; i < n; ++i) {
        btCollisionAlgorithm* algo = m_childCollisionAlgorithms[i];
        if (!algo) continue;
        algo->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            btPersistentManifold* manifold = manifolds_[m];
            if (!manifold->getNumContacts()) continue;
            result->setPersistentManifold(manifold);
            result->refreshContactPoints();
            result->setPersistentManifold(nullptr);
            if (manifold->getNumContacts()) holding |= Bit(i);
        }
        manifolds_.resize(0);
    }

    // Which children Bullet would process at all (bounds against the whole concave shape's),
    // and the reach of the convex ones in the concave shape's space, as Bullet's per-child
    // walk computes it, plus the safety.
    const btTransform& compoundPose = compoundWrap->getWorldTransform();
    const btTransform& otherPose = otherWrap->getWorldTransform();
    btVector3 otherLo, otherHi;
    other.getAabb(otherPose, otherLo, otherHi);
    // Level geometry usually sits at the origin; then world bounds are local bounds.
    const bool otherAtOrigin = otherPose == btTransform::getIdentity();
    const btTransform toOther = otherAtOrigin ? otherPose : otherPose.inverse();
    const btScalar reach = static_cast<const btConcaveShape&>(other).getMargin() + kSafety;
    const btVector3 grow(reach, reach, reach);
    btVector3 lo[kMaxChildren], hi[kMaxChildren];
    btVector3 queryLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 queryHi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    // A mesh collider's grid tells most children clear of the ground without a tree walk.
    const auto* grid = other.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                           ? static_cast<const physics::MeshRayGrid*>(other.getUserPointer())
                           : nullptr;
    ChildMask overlapping = 0, wanted = 0, clear = 0;
    for (int i = 0; i < n; ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform& childTransform = compound.getChildTransform(i);
        btVector3 childLo, childHi;
        if (child.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            // A sphere's bounds need only its centre: the same numbers btSphereShape::getAabb
            // gets from the child's whole pose, without the rotation product.
            const btVector3 centre = compoundPose(childTransform.getOrigin());
            const btScalar r = static_cast<const btSphereShape&>(child).btSphereShape::getMargin();
            childLo = centre - btVector3(r, r, r);
            childHi = centre + btVector3(r, r, r);
        } else {
            child.getAabb(compoundPose * childTransform, childLo, childHi);
        }
        if (!TestAabbAgainstAabb2(childLo, childHi, otherLo, otherHi)) continue;
        overlapping |= Bit(i);
        // A child with points is processed anyway; one that is not convex gets another
        // algorithm than the convex-concave one this reasoning is about.
        if ((holding & Bit(i)) || !child.isConvex()) continue;
        wanted |= Bit(i);
        if (otherAtOrigin) {
            lo[i] = childLo;
            hi[i] = childHi;
        } else {
            child.getAabb(toOther * (compoundPose * childTransform), lo[i], hi[i]);
        }
        lo[i] -= grow;
        hi[i] += grow;
        if (grid && grid->BoxClearOfTriangles(lo[i], hi[i])) {
            clear |= Bit(i);
            continue;
        }
        queryLo.setMin(lo[i]);
        queryHi.setMax(hi[i]);
    }

    ChildMask near = 0;
    if ((wanted & ~clear) != 0) {
        ChildrenNearTriangles finder;
        finder.lo = lo;
        finder.hi = hi;
        finder.wanted = wanted & ~clear;
        static_cast<const btConcaveShape&>(other).processAllTriangles(&finder, queryLo, queryHi);
        near = finder.found;
    }
    const ChildMask skip = wanted & ~near;
    for (int i = 0; i < n; ++i) {
        if (!(overlapping & Bit(i))) continue;
        // A skipped child that has its algorithm has nothing to do (the pair callback, when
        // there is one, is still asked first).
        if ((skip & Bit(i)) && m_childCollisionAlgorithms[i] && !gCompoundChildShapePairCallback) continue;
        ProcessChild(i, (skip & Bit(i)) != 0, compoundWrap, otherWrap, info, result);
    }

    // Children out of the concave shape's bounds give up their algorithms, as in Bullet.
    for (int i = 0; i < n; ++i) {
        btCollisionAlgorithm*& algo = m_childCollisionAlgorithms[i];
        if (!algo || (overlapping & Bit(i))) continue;
        algo->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algo);
        algo = nullptr;
    }
}

void CompoundConcaveAlgorithm::ProcessChild(int index, bool skip, const btCollisionObjectWrapper* compoundWrap,
                                            const btCollisionObjectWrapper* otherWrap, const btDispatcherInfo& info,
                                            btManifoldResult* result) {
    const auto& compound = static_cast<const btCompoundShape&>(*compoundWrap->getCollisionShape());
    const btCollisionShape* child = compound.getChildShape(index);
    if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), child))
        return;
    btCollisionAlgorithm*& algo = m_childCollisionAlgorithms[index];
    if (skip && algo) return;

    const btTransform& childTransform = compound.getChildTransform(index);
    const btTransform childPose = compoundWrap->getWorldTransform() * childTransform;
    btTransform preTransform = childTransform;
    if (compoundWrap->m_preTransform) preTransform = preTransform * *compoundWrap->m_preTransform;
    btCollisionObjectWrapper childWrap(compoundWrap, child, compoundWrap->getCollisionObject(), childPose, preTransform,
                                       -1, index);
    if (!algo) algo = m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
    if (skip) return;

    // The result reports the child as the compound's side of the pair.
    const bool first = result->getBody0Internal() == compoundWrap->getCollisionObject();
    const btCollisionObjectWrapper* kept = first ? result->getBody0Wrap() : result->getBody1Wrap();
    if (first) {
        result->setBody0Wrap(&childWrap);
        result->setShapeIdentifiersA(-1, index);
    } else {
        result->setBody1Wrap(&childWrap);
        result->setShapeIdentifiersB(-1, index);
    }
    algo->processCollision(&childWrap, otherWrap, info, result);
    if (first) result->setBody0Wrap(kept);
    else result->setBody1Wrap(kept);
}

} // namespace tv
