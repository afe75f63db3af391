#include "platform/physics/CompoundConcaveAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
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

// What a child needs for the question whether a triangle can give it a contact point.
struct ChildReach {
    btVector3 lo, hi;         // its bounds grown by the reach Bullet's walk adds (concave space)
    btTransform pose;         // its pose in the concave shape's space
    const btConvexShape* shape = nullptr;
    btScalar planeReach = 0;  // how near a triangle's plane must come to give a point; 0: unknown
};

// Whether `t` can give child `c` a contact point. Bullet's convex-concave algorithm looks
// closer only at triangles whose bounds meet the child's grown bounds; of those, a triangle
// (rounded by the mesh's margin) whose plane the whole child lies more than the manifold's
// breaking distance off, on either side, is farther than that from the child, and Bullet
// would keep no point from it. A triangle too thin to have a sure normal counts as near.
bool TriangleInReach(const ChildReach& c, const btVector3& v0, const btVector3& v1, const btVector3& v2,
                     const btVector3* unitNormal) {
    btVector3 tlo = v0, thi = v0;
    tlo.setMin(v1);
    tlo.setMin(v2);
    thi.setMax(v1);
    thi.setMax(v2);
    if (!TestAabbAgainstAabb2(tlo, thi, c.lo, c.hi)) return false;
    if (c.planeReach <= 0) return true;
    const btVector3 e1 = v1 - v0, e2 = v2 - v0;
    btVector3 n = e1.cross(e2);
    if (!(n.length2() > btScalar(1e-8) * e1.length2() * e2.length2())) return true;
    if (unitNormal) n = *unitNormal;
    else n.normalize();
    const btVector3 local = n * c.pose.getBasis();  // n in the child's axes
    const btScalar above = (c.pose(c.shape->localGetSupportingVertex(-local)) - v0).dot(n);
    if (above > c.planeReach) return false;
    const btScalar below = (c.pose(c.shape->localGetSupportingVertex(local)) - v0).dot(n);
    return below >= -c.planeReach;
}

// Marks the children a triangle of the walk can give a contact point.
struct ChildrenNearTriangles final : btTriangleCallback {
    const ChildReach* children = nullptr;
    ChildMask wanted = 0;
    ChildMask found = 0;

    void processTriangle(btVector3* t, int, int) override {
        for (ChildMask left = wanted & ~found; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            if (TriangleInReach(children[i], t[0], t[1], t[2], nullptr)) found |= Bit(i);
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
    ChildReach children[kMaxChildren];
    for (int i = 0; i < n; ++i) {
        btCollisionAlgorithm* algo = m_childCollisionAlgorithms[i];
        if (!algo) continue;
        algo->getAllContactManifolds(manifolds_);
        // A convex child's one manifold tells the distance within which points are kept.
        if (manifolds_.size() == 1) children[i].planeReach = manifolds_[0]->getContactBreakingThreshold();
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
    btVector3 queryLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 queryHi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    // A mesh collider's grid tells most children clear of the ground without a tree walk.
    const auto* grid = other.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                           ? static_cast<const physics::MeshRayGrid*>(other.getUserPointer())
                           : nullptr;
    ChildMask overlapping = 0, wanted = 0, clear = 0, nearByGrid = 0;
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
        ChildReach& c = children[i];
        if (otherAtOrigin) {
            c.lo = childLo;
            c.hi = childHi;
            c.pose = compoundPose * childTransform;
        } else {
            c.pose = toOther * (compoundPose * childTransform);
            child.getAabb(c.pose, c.lo, c.hi);
        }
        c.lo -= grow;
        c.hi += grow;
        if (grid && grid->BoxClearOfTriangles(c.lo, c.hi)) {
            clear |= Bit(i);
            continue;
        }
        c.shape = static_cast<const btConvexShape*>(&child);
        // The plane test counts the mesh's margin and the safety like the bounds do, and
        // the breaking distance on top.
        if (c.planeReach > 0) c.planeReach += reach;
        // Only with the plane test: a triangle whose bounds alone meet the child's need not
        // be listed in the cells the child's bounds cover.
        if (grid && c.planeReach > 0) {
            // A triangle that can give a point comes within the plane reach of the child,
            // so into its bounds grown by the breaking distance: the grid lists it there.
            const btScalar more = c.planeReach - reach;
            const btVector3 extra(more, more, more);
            const auto found = grid->FindTriangleInBox(
                c.lo - extra, c.hi + extra,
                [&c](const btVector3& v0, const btVector3& v1, const btVector3& v2, const btVector3& unitNormal) {
                    return TriangleInReach(c, v0, v1, v2, &unitNormal);
                });
            if (found == physics::MeshRayGrid::Search::kFound) {
                nearByGrid |= Bit(i);
                continue;
            }
            if (found == physics::MeshRayGrid::Search::kNone) {
                clear |= Bit(i);
                continue;
            }
        }
        queryLo.setMin(c.lo);
        queryHi.setMax(c.hi);
    }

    ChildMask near = nearByGrid;
    if ((wanted & ~clear & ~nearByGrid) != 0) {
        ChildrenNearTriangles finder;
        finder.children = children;
        finder.wanted = wanted & ~clear & ~nearByGrid;
        static_cast<const btConcaveShape&>(other).processAllTriangles(&finder, queryLo, queryHi);
        near |= finder.found;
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
