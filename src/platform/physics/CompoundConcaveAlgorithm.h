#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

class btCollisionDispatcher;

namespace tv {

/// Bullet's compound algorithm for a compound body against a static triangle mesh or
/// heightfield, without the work for children that have no triangle in reach.
///
/// Bullet tests each child against the bounds of the whole mesh, which a child anywhere over
/// a large ground passes, and then walks the mesh's tree once per child. A car's nine children
/// paid that on every step although they nearly never had a triangle near. Here one walk of
/// the mesh with the bounds of all children tells which of them have a triangle within the
/// distance Bullet would look; those, and the ones still holding contact points, get Bullet's
/// per-child processing. A child whose manifold is known also needs a triangle whose plane
/// it does not lie wholly beyond, on either side, by more than the manifold keeps points
/// at (a wheel's bump-stop collider riding just above the ground passes the bounds test on
/// every step, and GJK then finds it clear of every triangle); over a mesh collider's grid
/// those triangles are looked up in the grid's cells, without the tree walk. A child left out could neither gain nor keep a point, and its child
/// algorithm (with its manifold) is made and freed exactly when Bullet would, so contacts and
/// their order are the same as with Bullet's algorithm.
///
/// Closest-point queries, compounds with their own child tree and compounds of more than 64
/// children take Bullet's way unchanged.
class CompoundConcaveAlgorithm : public btCompoundCollisionAlgorithm {
public:
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        /// `swapped`: for pairs whose first object is the concave one.
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Makes `dispatcher` use `forward` for compound-first pairs with a triangle mesh (plain or
    /// scaled) or a heightfield, and `swapped` for the same pairs the other way round.
    static void Register(btCollisionDispatcher& dispatcher, btCollisionAlgorithmCreateFunc& forward,
                         btCollisionAlgorithmCreateFunc& swapped);

    CompoundConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                             const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

private:
    /// Bullet's processing of child `index`; with `skip` only its algorithm is made, if missing.
    void ProcessChild(int index, bool skip, const btCollisionObjectWrapper* compoundWrap,
                      const btCollisionObjectWrapper* otherWrap, const btDispatcherInfo& info,
                      btManifoldResult* result);

    btManifoldArray manifolds_;  // scratch, keeps its capacity
};

} // namespace tv
