#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/WrittenTrees.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
struct btCollisionAlgorithmCreateFunc;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace tv {

class Collider;
class Engine;
class GameObject;
class Joint;
class Rigidbody;

/// The physics world of one Engine: a Bullet world stepped once per physics step with
/// exactly the step length, with our own force, gravity and drag integration in front of
/// Bullet's solver. Install with `engine.AddModule` or let `Of` add it on first use.
class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The engine's physics world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    /// World gravity, m/s².
    Vector3 gravity{0.f, -9.81f, 0.f};

    /// Pushes pending transform writes and collider changes into the world now. Steps and
    /// queries call it themselves; it costs nothing when nothing changed.
    ///
    /// A query passes its layer mask: a moved child collider on a layer the query cannot
    /// see, of an awake body with assigned mass properties, only has to be in place for the
    /// step or for a query that sees it, so it waits until then. A car's wheel colliders
    /// move several times between steps and no wheel cast sees them; this way each of them
    /// is placed once per step. Bodies themselves are always brought up to date.
    ///
    /// A query that ignores one body (`skipBody`, a wheel cast ignores its own car) leaves
    /// the writes alone while that body's tree is the only one written: the next sync that
    /// can see it places it. A car's four wheel casts then bring each car up to date once.
    void SyncTransforms(std::uint32_t layerMask = 0xFFFFFFFFu, const Rigidbody* skipBody = nullptr);

    Engine& engine() const { return engine_; }
    btDiscreteDynamicsWorld& bulletWorld() { return *world_; }
    std::size_t bodyCount() const { return bodies_.size(); }

    // ---- frame-loop hooks ----
    void BeginFixedStep(Engine&) override;
    void SimulatePhysics(Engine&, double stepLength) override;
    void DispatchPhysicsEvents(Engine&) override;
    void BeginFrameUpdate(Engine&) override;
    void SceneLoaded(Engine&) override;

    // ---- used by the physics components ----
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// After a kinematic switch: re-enters the body with its new flags.
    void ReinsertBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void MarkStructureDirty() { structureDirty_ = true; }
    void UpdateAabb(btCollisionObject& object);
    /// A body's broadphase bounds from its pose and (tightened) compound bounds.
    void UpdateAabb(Rigidbody& body);
    /// Moves the triggers riding on `body` to its current pose.
    void PlaceTriggers(Rigidbody& body);
    /// Writes a body's pose into its object's transform (not seen as a user teleport).
    void WriteBodyPose(Rigidbody& body, const physics::Pose& pose);

private:
    void Rebuild();
    Rigidbody* OwnerOf(Collider& c) const;
    void Detach(Collider& c, std::vector<Rigidbody*>& touched);
    void RebuildCompound(Rigidbody& body);
    void AddToWorld(Rigidbody& body);
    btTransform ShapeWorldPose(Collider& c) const;
    btTransform ShapePoseIn(Collider& c, Rigidbody& body) const;
    /// World-to-body frame of the body's object (not its centre of mass).
    static btTransform BodyInverse(Rigidbody& body);
    static Vector3 ScaleOf(const Collider& c);
    void SyncBodies(std::uint64_t since, std::uint32_t layerMask);
    /// Bodies with up to this many children find their written ones by their chain links.
    static constexpr std::size_t kLinkedChildren = 64;
    /// Lists the transforms between the children of `b` and `b` (see Rigidbody::chainLinks_).
    void LinkChains(Rigidbody& b);
    /// The children of `b`, not waiting, whose chain links were written after `linksSince`,
    /// or all of them when `b` itself was written after `bodySince`, as bits by child index.
    std::uint64_t ChildrenWritten(Rigidbody& b, std::uint64_t bodySince, std::uint64_t linksSince);
    /// Places the waiting child colliders that `layerMask` can see.
    void SyncWaiting(std::uint32_t layerMask);
    /// Whether every child of `b` with chain links may wait for `layerMask`, so that the
    /// body may wait whole.
    bool LinkedChildrenCanWait(Rigidbody& b, std::uint32_t layerMask);
    /// Brings Rigidbody::linkedLayers_ of `b` up to date with the hierarchy and the layers.
    void RefreshLinkedLayers(Rigidbody& b);
    /// Lists `b` as waiting whole, its children's writes looked at from `since` on.
    void WaitWhole(Rigidbody& b, std::uint64_t since);
    /// What placing one body's children carries from child to child.
    struct ChildVisit {
        bool haveInverse = false;
        btTransform bodyInverse;  // BodyInverse of the body, once a child needs it
        bool outgrown = false;    // some child left the body's broadphase bounds
    };
    /// Places child `index` of `b`, or lists it as waiting. Returns whether it moved.
    bool VisitChild(Rigidbody& b, std::size_t index, std::uint32_t layerMask, ChildVisit& visit);
    /// VisitChild for each child of `b` in `open`. Returns whether any moved.
    bool VisitChildren(Rigidbody& b, std::uint64_t open, std::uint32_t layerMask, ChildVisit& visit);
    /// Looks at the children of the bodies waiting whole that `layerMask` can see.
    void SyncWaitingBodies(std::uint32_t layerMask);
    /// Whether child collider `c` of `b` may wait for a query that sees it or the step.
    bool CanWait(const Rigidbody& b, const Collider& c, std::uint32_t layerMask) const;
    /// Brings the compound child of `c` to where its transform now puts it. Returns whether
    /// it moved; `outgrown` is set when it left the body's broadphase bounds.
    bool SyncChild(Rigidbody& b, Collider& c, bool& outgrown, const btTransform& bodyInverse);
    /// After children of `b` moved: bounds, mass properties, wake-up.
    void ChildrenMoved(Rigidbody& b, bool outgrown);
    void SyncStatics(std::uint64_t since);
    /// The writes so far are in the world (or were the world's own).
    void MarkWritesSeen();
    /// Whether the broadphase bounds of `body` still hold child `index` where it now is.
    bool BoundsHoldChild(Rigidbody& body, int index) const;
    /// Tightens the bounds left loose by moved children, as the step needs them.
    void TightenBounds();
    void BuildJoint(Joint& joint);
    void DestroyJoint(Joint& joint);
    void SyncJoints();
    void CheckJointBreaks();
    void Integrate(Rigidbody& body, float dt);
    void AfterStep(Rigidbody& body);

    Engine& engine_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> compoundConcave_, concaveCompound_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> statics_;  // colliders with their own object and no body
    std::vector<Joint*> joints_;
    std::vector<Rigidbody*> touched_;  // scratch
    // The bodies and static colliders by the root of their tree (see WrittenTrees).
    WrittenTrees writtenTrees_;
    std::vector<Collider*> waiting_;   // moved child colliders not yet placed (see SyncTransforms)
    std::vector<Rigidbody*> waitingBodies_;  // bodies waiting whole (see Rigidbody::childrenWait_)
    std::uint32_t waitingLayers_ = 0;  // layers of the waiting colliders and whole-waiting bodies' children
    std::uint64_t seenLayerChanges_ = 0;
    ContactTracker contacts_;
    std::uint64_t seenWrites_ = ~std::uint64_t{0};
    bool structureDirty_ = true;
    std::uint64_t bodiesAdded_ = 0;
    std::uint64_t rebuildHierarchy_ = ~std::uint64_t{0};
    std::uint64_t rebuildBodiesAdded_ = ~std::uint64_t{0};
};

} // namespace tv
