/*
 * Keeps a Bullet world in step with the engine's transforms, runs the fixed step and writes the
 * results back. Added or removed parts mostly just set structureDirty_, and the next sync rebuilds
 * shapes and compounds; moved objects are found through transform stamps. Colliders on layers a
 * query does not see may be put off, and the first query or step that sees them catches up. After
 * writing poses itself, the world marks all writes as seen, so that its own output does not come
 * back as a teleport.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CompoundConcaveAlgorithm.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsTag.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

using physics::FromBt;
using physics::IsFinite;
using physics::Num;
using physics::Pose;
using physics::ToBt;

namespace {

// Per-contact material combination: Bullet asks for it whenever a contact point is added
// or refreshed on an object flagged with CF_CUSTOM_MATERIAL_CALLBACK (all of ours).
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    Collider* a = PhysicsTag::ColliderOf(w0->getCollisionObject(), index0);
    Collider* b = PhysicsTag::ColliderOf(w1->getCollisionObject(), index1);
    if (!a || !b) return false;
    const PhysicsMaterial ma = a->material(), mb = b->material();
    // Friction has a floor but no ceiling, as values above 1 are allowed; restitution stops at 1,
    // since more would add energy at each bounce. Example: 0.6 with Average against 0.2 with
    // Minimum takes Minimum and gives 0.2.
    cp.m_combinedFriction = std::max(0.f, PhysicsMaterial::Combine(ma.dynamicFriction, ma.frictionCombine,
                                                                   mb.dynamicFriction, mb.frictionCombine));
    cp.m_combinedRestitution = std::clamp(
        PhysicsMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine), 0.f, 1.f);
    return true;
}

std::uint32_t LayerBit(const Collider& c) { return 1u << c.gameObject().layer(); }
bool InMask(const Collider& c, std::uint32_t mask) { return (LayerBit(c) & mask) != 0; }

// A body's compound counts as one object here: without a collider in the tag, the layer is that of
// the body's own object, whatever layers its child colliders are on.
int LayerOf(const PhysicsTag& tag) {
    if (tag.collider) return tag.collider->gameObject().layer();
    return tag.body->gameObject().layer();
}

// The layer matrix is read live at every narrow-phase pass, so changes to it or to an
// object's layer apply at once, also to pairs that already exist.
void LayerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsTag* t0 = PhysicsTag::Of(o0);
    const PhysicsTag* t1 = PhysicsTag::Of(o1);
    if (t0 && t1) {
        const Collider* any = t0->collider ? t0->collider : nullptr;
        const GameObject& go = any ? any->gameObject() : t0->body->gameObject();
        // Returning here skips the pair for this pass only. It stays in the broadphase cache and
        // is asked about again at the next pass.
        if (!go.engine().layers().Collides(LayerOf(*t0), LayerOf(*t1))) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Pairs need something that moves, and a body never meets its own triggers.
struct MovingPairFilter : btOverlapFilterCallback {
    // Bullet asks this when a pair is about to enter the cache, not at each pass. A change to a
    // tag's body therefore counts only once the object is added to the world again, as Detach and
    // Rebuild do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsTag* t0 = PhysicsTag::Of(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsTag* t1 = PhysicsTag::Of(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!t0 || !t1) return true;
        if (!t0->body && !t1->body) return false;
        if (t0->body && t0->body == t1->body) return false;
        return true;
    }
};

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // This pointer is a Bullet global, shared by all worlds in the process. CombineMaterials keeps
    // no state, so several worlds can set it alike.
    gContactAddedCallback = &CombineMaterials;
    // Bullet keeps raw pointers between these parts: each must exist before the ones built on it,
    // and the world comes last.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(&LayerNearCallback);
    compoundConcave_ = std::make_unique<CompoundConcaveAlgorithm::CreateFunc>(false);
    concaveCompound_ = std::make_unique<CompoundConcaveAlgorithm::CreateFunc>(true);
    CompoundConcaveAlgorithm::Register(*dispatcher_, *compoundConcave_, *concaveCompound_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Only awake objects get their bounds recomputed each step; a static collider's bounds
    // are updated when it is moved, so a city's thousands of boxes cost nothing at rest.
    world_->setForceUpdateAllAabbs(false);
    // Gravity is ours (applied with the other forces before the solver), so Bullet's is zero.
    world_->setGravity(btVector3(0, 0, 0));
    filter_ = std::make_unique<MovingPairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Joints go first, because their constraints refer to the bodies removed below. Back pointers
    // are cleared along the way, so that a component outliving the world does not reach for it.
    for (Joint* j : joints_) {
        DestroyJoint(*j);
        j->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        if (c->ownObject_ && c->ownObjectInWorld_) world_->removeCollisionObject(c->ownObject_.get());
        c->ownObjectInWorld_ = false;
        c->world_ = nullptr;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) world_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    return engine.ModuleOrAdd<PhysicsWorld>(engine);
}

void PhysicsWorld::UpdateAabb(btCollisionObject& object) { world_->updateSingleAabb(&object); }

void PhysicsWorld::UpdateAabb(Rigidbody& body) {
    // The compound's own box has to be refitted first, because the broadphase bounds are worked
    // out from it.
    if (body.boundsLoose_) {
        body.boundsLoose_ = false;
        body.compound_->RefitMoved();
    }
    world_->updateSingleAabb(body.body_.get());
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddToWorld(Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    // Flags and mass are settled before the body is added, since Bullet decides at that moment
    // whether to list it among the non-static bodies.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    b.ApplyMassProperties();
    // Group and mask -1 filter nothing by bits; MovingPairFilter and the layer matrix judge the
    // pairs.
    world_->addRigidBody(&rb, -1, -1);
    // The forced call is needed: Bullet's plain setter does not lead out of DISABLE_DEACTIVATION
    // or DISABLE_SIMULATION.
    if (b.kinematic_) rb.forceActivationState(DISABLE_DEACTIVATION);
    else if (b.frozen_) rb.forceActivationState(DISABLE_SIMULATION);
    else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        // A body let go after being held (a put-down, a respawn) counts its time at rest
        // afresh; the time it rested before the hold would put it to sleep in mid-air.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.f);
    }
    b.inWorld_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.world_ == this) return;
    b.world_ = this;
    bodies_.push_back(&b);
    // This count makes the next Rebuild look again at colliders that had no body, since one of
    // them may now have an owner.
    ++bodiesAdded_;
    writtenTrees_.MarkStale();
    Transform& t = b.transform();
    const Pose pose{t.position(), t.rotation()};
    // Recorded as already written, so the next sync does not take the starting pose for a
    // teleport.
    b.writtenPose_ = pose;
    b.Place(pose, false);
    b.ApplyFactors();
    AddToWorld(b);
    b.body_->activate(true);
    structureDirty_ = true;
}

void PhysicsWorld::ReinsertBody(Rigidbody& b) {
    // Constraints refer to the body and must go before it leaves the world. The joints stay
    // listed, and SyncJoints builds a constraint for a joint that has none.
    for (Joint* j : joints_)
        if (j->bodyA_ == &b || j->bodyB_ == &b) DestroyJoint(*j);
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
    AddToWorld(b);
    b.body_->activate(true);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.world_ != this) return;
    for (Joint* j : joints_)
        if (j->bodyA_ == &b || j->bodyB_ == &b) DestroyJoint(*j);
    if (b.inWorld_) world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
    // The colliders stay registered without a body. As they have no object of their own in the
    // world either, the next Rebuild does not skip them: it finds them another owner or makes them
    // static.
    for (Collider* c : b.colliders_) {
        c->body_ = nullptr;
        c->childIndex_ = -1;
    }
    b.colliders_.clear();
    b.linksStale_ = true;
    for (Collider* c : b.triggers_) {
        if (c->ownObject_ && c->ownObjectInWorld_) world_->removeCollisionObject(c->ownObject_.get());
        c->ownObjectInWorld_ = false;
        c->body_ = nullptr;
        c->tag_.body = nullptr;
    }
    b.triggers_.clear();
    while (b.compound_->getNumChildShapes() > 0) b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
    if (b.listedWaiting_) waitingBodies_.erase(std::remove(waitingBodies_.begin(), waitingBodies_.end(), &b), waitingBodies_.end());
    b.listedWaiting_ = false;
    b.childrenWait_ = false;
    writtenTrees_.MarkStale();
    b.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    c.tag_.collider = &c;
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this) return;
    touched_.clear();
    Detach(c, touched_);
    // Done at once instead of through structureDirty_: the compound holds a raw pointer to the
    // collider's shape, which may be gone by the next sync.
    for (Rigidbody* b : touched_) RebuildCompound(*b);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    if (c.waiting_) waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &c), waiting_.end());
    c.waiting_ = false;
    statics_.erase(std::remove(statics_.begin(), statics_.end(), &c), statics_.end());
    writtenTrees_.MarkStale();
    c.world_ = nullptr;
}

// Only lists the joint. Its constraint is made by SyncJoints, once the bodies it needs are in the
// world.
void PhysicsWorld::AddJoint(Joint& j) {
    if (j.world_ == this) return;
    j.world_ = this;
    j.dirty_ = true;
    joints_.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j.world_ != this) return;
    DestroyJoint(j);
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
    j.world_ = nullptr;
}

// ---------------------------------------------------------------- compounds

Vector3 PhysicsWorld::ScaleOf(const Collider& c) { return glm::abs(c.gameObject().transform().lossyScale()); }

// Expects builtScale_ to be the scale the shape was built with, so Rebuild sets it before asking
// for a pose. The pose itself carries no scale; that is part of the shape.
btTransform PhysicsWorld::ShapeWorldPose(Collider& c) const {
    const Transform& t = c.gameObject().transform();
    const btTransform object = physics::MakeBt(t.position(), t.rotation());
    const Vector3 origin = c.ShapeOrigin(c.builtScale_);
    // Most shapes sit on their object's origin (a wheel's sphere, a car's hull).
    if (origin == Vector3(0.f)) return object;
    return object * btTransform(btQuaternion::getIdentity(), ToBt(origin));
}

btTransform PhysicsWorld::BodyInverse(Rigidbody& b) {
    const Transform& bt = b.gameObject().transform();
    return physics::MakeBt(bt.position(), bt.rotation()).inverse();
}

btTransform PhysicsWorld::ShapePoseIn(Collider& c, Rigidbody& b) const {
    // On the body's own object the offset is taken directly, without the rounding that multiplying
    // by an inverse would bring in.
    if (&c.gameObject() == &b.gameObject())
        return btTransform(btQuaternion::getIdentity(), ToBt(c.ShapeOrigin(c.builtScale_)));
    return BodyInverse(b) * ShapeWorldPose(c);
}

// The search starts at the collider's own object, so the nearest body up the tree wins. Bodies
// that are not in the world are passed over.
Rigidbody* PhysicsWorld::OwnerOf(Collider& c) const {
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            auto* b = dynamic_cast<Rigidbody*>(comp.get());
            if (b && b->world_ == this && b->inWorld_) return b;
        }
    }
    return nullptr;
}

// Takes the collider out of the world and off its body, but leaves the compound as it was. A body
// that lost a child goes into `touched`, once, and the caller must then call RebuildCompound,
// because the indices of the remaining children have shifted. Losing a trigger needs no rebuild,
// as a trigger is no part of the compound.
void PhysicsWorld::Detach(Collider& c, std::vector<Rigidbody*>& touched) {
    if (c.ownObject_ && c.ownObjectInWorld_) world_->removeCollisionObject(c.ownObject_.get());
    c.ownObjectInWorld_ = false;
    if (Rigidbody* b = c.body_) {
        auto& list = c.isTrigger_ || c.childIndex_ < 0 ? b->triggers_ : b->colliders_;
        const bool wasChild = std::find(b->colliders_.begin(), b->colliders_.end(), &c) != b->colliders_.end();
        b->colliders_.erase(std::remove(b->colliders_.begin(), b->colliders_.end(), &c), b->colliders_.end());
        b->triggers_.erase(std::remove(b->triggers_.begin(), b->triggers_.end(), &c), b->triggers_.end());
        (void)list;
        if (wasChild && std::find(touched.begin(), touched.end(), b) == touched.end()) touched.push_back(b);
    }
    c.body_ = nullptr;
    c.tag_.body = nullptr;
    c.childIndex_ = -1;
}

void PhysicsWorld::RebuildCompound(Rigidbody& b) {
    btCompoundShape& compound = *b.compound_;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (std::size_t i = 0; i < b.colliders_.size(); ++i) {
        Collider& c = *b.colliders_[i];
        // The child index must equal the position in colliders_: contacts find their collider by
        // it, and the bits in waitingChildren_ count the same way.
        c.childIndex_ = static_cast<int>(i);
        c.localPose_ = ShapePoseIn(c, b);
        // localPose_ is relative to the body's object; toBody_ takes it on into Bullet's frame for
        // the body.
        compound.addChildShape(b.toBody_ * c.localPose_, c.shape_.get());
    }
    b.linksStale_ = true;
    b.RecomputeMassProperties();
    if (b.inWorld_) {
        // Child indices changed: drop the body's cached pairs and contacts.
        world_->removeRigidBody(b.body_.get());
        b.inWorld_ = false;
        AddToWorld(b);
    }
}

void PhysicsWorld::Rebuild() {
    structureDirty_ = false;
    touched_.clear();
    // A static collider keeps having no body until a body is added or a parent changes; its
    // moves and resizes are found by the sync. So a scene of thousands of static colliders
    // pays only for the ones that may have changed.
    const bool sameTrees = rebuildHierarchy_ == engine_.hierarchyChanges() && rebuildBodiesAdded_ == bodiesAdded_;
    rebuildHierarchy_ = engine_.hierarchyChanges();
    rebuildBodiesAdded_ = bodiesAdded_;
    for (Collider* cp : colliders_) {
        Collider& c = *cp;
        if (sameTrees && !c.body_ && c.ownObjectInWorld_ && !c.shapeDirty_) continue;
        Rigidbody* owner = OwnerOf(c);
        const Vector3 scale = ScaleOf(c);
        const bool attached = c.body_ != nullptr || c.ownObjectInWorld_;
        // A collider just added may have neither owner nor body, so it would pass for unchanged;
        // `attached` makes sure it has been placed at all.
        if (!c.shapeDirty_ && owner == c.body_ && scale == c.builtScale_ && attached) continue;
        Detach(c, touched_);
        if (c.shapeDirty_ || scale != c.builtScale_ || !c.shape_) {
            // The object must let go of the old shape before the assignment below frees it.
            if (c.ownObject_) c.ownObject_->setCollisionShape(nullptr);
            c.builtScale_ = scale;
            c.shape_ = c.BuildShape(scale);
            c.shapeDirty_ = false;
        }
        if (!c.shape_) continue;
        if (owner && c.staticOnly() && !c.isTrigger_) {
            Log::error(c.Describe() + ": a triangle mesh or heightfield cannot move with the Rigidbody on '" +
                       owner->gameObject().name + "'; it stays static");
            owner = nullptr;
        }
        if (owner && !c.isTrigger_) {
            owner->colliders_.push_back(&c);
            c.body_ = owner;
            if (std::find(touched_.begin(), touched_.end(), owner) == touched_.end()) touched_.push_back(owner);
            continue;
        }
        // An object left from an earlier placement is used again. Colliders that became compound
        // children never get here.
        if (!c.ownObject_) c.ownObject_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.ownObject_;
        o.setCollisionShape(c.shape_.get());
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger riding on a body is not marked static, since PlaceTriggers moves it along.
        if (!owner) flags |= btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        c.tag_.collider = &c;
        // The tag must be complete before addCollisionObject, because the pair filter reads it as
        // soon as pairs form.
        c.tag_.body = owner;
        c.body_ = owner;
        o.setUserPointer(&c.tag_);
        c.localPose_ = ShapeWorldPose(c);
        o.setWorldTransform(c.localPose_);
        if (owner) owner->triggers_.push_back(&c);
        // Static objects sleep, so the step neither recomputes their bounds nor visits them
        // as awake; contacts need only one of the two objects awake.
        if (!owner) o.forceActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(&o, -1, -1);
        c.ownObjectInWorld_ = true;
    }
    // Compounds wait until all colliders are sorted, so a body that gained or lost several is
    // rebuilt once.
    for (Rigidbody* b : touched_) RebuildCompound(*b);
    statics_.clear();
    for (Collider* c : colliders_)
        if (!c->body_ && c->ownObjectInWorld_) statics_.push_back(c);
    writtenTrees_.MarkStale();
}

// Triggers are separate objects that Bullet does not move with the body. Call this after the
// body's transform is written, since ShapeWorldPose reads the transforms.
void PhysicsWorld::PlaceTriggers(Rigidbody& b) {
    for (Collider* c : b.triggers_) {
        if (!c->ownObject_) continue;
        c->ownObject_->setWorldTransform(ShapeWorldPose(*c));
        if (c->ownObjectInWorld_) world_->updateSingleAabb(c->ownObject_.get());
    }
}

void PhysicsWorld::WriteBodyPose(Rigidbody& b, const Pose& pose) {
    Transform& t = b.transform();
    t.SetPositionAndRotation(pose.position, pose.rotation);
    // Read back instead of copying `pose`: under a parent the transform may return slightly
    // different numbers, and SyncBodies compares exactly. Storing the pose as given could make the
    // world's own write look like a teleport.
    b.writtenPose_ = t.parent() ? Pose{t.position(), t.rotation()} : Pose{t.localPosition(), t.localRotation()};
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::SyncTransforms(std::uint32_t layerMask, const Rigidbody* skipBody) {
    if (structureDirty_) Rebuild();
    if (engine_.layerChanges() != seenLayerChanges_) {
        // A waiting collider may have moved to a layer the mask sees.
        seenLayerChanges_ = engine_.layerChanges();
        waitingLayers_ = 0;
        for (const Collider* c : waiting_) waitingLayers_ |= LayerBit(*c);
        for (Rigidbody* b : waitingBodies_) {
            if (!b->childrenWait_) continue;
            RefreshLinkedLayers(*b);
            waitingLayers_ |= b->linkedLayers_;
        }
    }
    // One AND tells whether any put-off collider matters to this query. With colliders waiting on
    // layers 3 and 5 the bits are 101000: a mask of 100000 sees one of them, 000111 sees none, and
    // a mask of 0 leaves all waiting.
    if (waitingLayers_ & layerMask) {
        SyncWaiting(layerMask);
        SyncWaitingBodies(layerMask);
    }
    if (engine_.transformWrites() == seenWrites_) return;
    // Only trees written since the last sync can have moved: every write stamps its root.
    const std::uint64_t since = seenWrites_ == ~std::uint64_t{0} ? 0 : seenWrites_;
    writtenTrees_.Collect(engine_, bodies_, statics_);
    const auto& written = writtenTrees_.written();
    // When only the body that the query passes over was written, its sync can be left for later.
    // seenWrites_ stays where it is, so the next query still finds these writes.
    if (skipBody && !written.empty() &&
        std::all_of(written.begin(), written.end(), [skipBody](const WrittenTrees::Entry* e) { return e->body == skipBody; }))
        return;
    SyncBodies(since, layerMask);
    SyncStatics(since);
    // Either sync above may have met a changed scale, which needs a new shape before the query
    // runs.
    if (structureDirty_) Rebuild();
    SyncJoints();
    MarkWritesSeen();
}

// Declares all transform writes so far as known. Call it only after a sync, or when the writes
// since the last one are the world's own; a game's write in between would otherwise go unnoticed.
void PhysicsWorld::MarkWritesSeen() {
    seenWrites_ = engine_.transformWrites();
    engine_.ForgetWrittenRoots();
}

namespace {
/// Latest own write of `from` or any transform up to and including `to`.
std::uint64_t ChainStamp(const Transform& from, const Transform& to) {
    std::uint64_t s = 0;
    for (const Transform* t = &from; t; t = t->parent()) {
        s = std::max(s, t->stamp());
        if (t == &to) break;
    }
    return s;
}
} // namespace

// Lists each transform between the body and its colliders once, with a bit for every collider
// below it. If collider 0 sits on W and collider 2 on a child of W, the links are W with 101 and
// the child with 100, so a write to W marks both. The body's own transform is left out;
// ChildrenWritten checks it apart.
void PhysicsWorld::LinkChains(Rigidbody& b) {
    b.linksStale_ = false;
    b.linksHierarchy_ = engine_.hierarchyChanges();
    b.chainLinks_.clear();
    b.waitingChildren_ = 0;
    const Transform& top = b.transform();
    for (std::size_t i = 0; i < b.colliders_.size(); ++i) {
        const Collider& c = *b.colliders_[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c.waiting_) b.waitingChildren_ |= bit;
        for (const Transform* t = &c.transform(); t && t != &top; t = t->parent()) {
            auto at = std::find_if(b.chainLinks_.begin(), b.chainLinks_.end(),
                                   [t](const Rigidbody::ChainLink& l) { return l.transform == t; });
            if (at == b.chainLinks_.end()) b.chainLinks_.push_back({t, bit});
            else at->children |= bit;
        }
    }
    // A count that matches no real one, so RefreshLinkedLayers gathers the layers anew for the
    // changed set of children.
    b.linkedLayerChanges_ = ~std::uint64_t{0};
}

// Returns a bit for each collider whose chain was written and that is not waiting yet. The body
// and the links below it have their own limits, because links may have been put off for longer.
// SyncWaitingBodies passes all ones for `bodySince`, which no stamp exceeds, so there only the
// links decide.
std::uint64_t PhysicsWorld::ChildrenWritten(Rigidbody& b, std::uint64_t bodySince, std::uint64_t linksSince) {
    if (b.linksStale_ || b.linksHierarchy_ != engine_.hierarchyChanges()) LinkChains(b);
    const std::size_t n = b.colliders_.size();
    // The lowest n bits: 3 colliders give 111. A full set is handled apart, because shifting a
    // 64-bit value by 64 is undefined.
    const std::uint64_t all = n == kLinkedChildren ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    const std::uint64_t open = all & ~b.waitingChildren_;
    // Every chain ends at the body, so a write to it leaves none unwritten.
    if (b.transform().stamp() > bodySince) return open;
    std::uint64_t written = 0;
    for (const Rigidbody::ChainLink& l : b.chainLinks_) {
        // Links that only lead to waiting or already written children need no look.
        if ((l.children & open & ~written) != 0 && l.transform->stamp() > linksSince) {
            written |= l.children;
            if ((open & ~written) == 0) break;
        }
    }
    return written & open;
}

bool PhysicsWorld::CanWait(const Rigidbody& b, const Collider& c, std::uint32_t layerMask) const {
    // With computed mass properties a moving child moves the centre of mass, which reads
    // see at once; a sleeping body has to be woken by the move now.
    return !InMask(c, layerMask) && c.childIndex_ >= 0 && !b.comAuto_ && !b.inertiaAuto_ && !b.IsSleeping();
}

void PhysicsWorld::RefreshLinkedLayers(Rigidbody& b) {
    if (b.linksStale_ || b.linksHierarchy_ != engine_.hierarchyChanges()) LinkChains(b);
    if (b.linkedLayerChanges_ == engine_.layerChanges()) return;
    b.linkedLayerChanges_ = engine_.layerChanges();
    b.linkedLayers_ = 0;
    // The children on the body's own object have no links: a write moves them only by
    // moving the body, which the body's own sync handles.
    for (const Collider* c : b.colliders_)
        if (&c->gameObject() != &b.gameObject()) b.linkedLayers_ |= LayerBit(*c);
}

// Tells whether the whole body can be put off without looking at its chains. linkedLayers_ of 0
// means no collider sits below the body's object, so there is nothing to put off and the normal
// path runs.
bool PhysicsWorld::LinkedChildrenCanWait(Rigidbody& b, std::uint32_t layerMask) {
    if (b.colliders_.size() > kLinkedChildren || b.comAuto_ || b.inertiaAuto_ || b.IsSleeping()) return false;
    RefreshLinkedLayers(b);
    return b.linkedLayers_ != 0 && (b.linkedLayers_ & layerMask) == 0;
}

void PhysicsWorld::WaitWhole(Rigidbody& b, std::uint64_t since) {
    // The first `since` is kept while the wait lasts. If a body is put off at 100 and again at
    // 140, a write stamped 120 is still found later.
    if (!b.childrenWait_) {
        b.childrenWait_ = true;
        b.childrenWaitSince_ = since;
    }
    // Kept apart from childrenWait_, which SyncBodies can clear while the body is still in the
    // list; this flag prevents a second entry.
    if (!b.listedWaiting_) {
        b.listedWaiting_ = true;
        waitingBodies_.push_back(&b);
    }
    waitingLayers_ |= b.linkedLayers_;
}

// Either puts the child off or syncs it now, and returns true only when it moved. A child put off
// is flagged, so later syncs pass it by until SyncWaiting takes it up.
bool PhysicsWorld::VisitChild(Rigidbody& b, std::size_t index, std::uint32_t layerMask, ChildVisit& visit) {
    Collider& c = *b.colliders_[index];
    if (CanWait(b, c, layerMask)) {
        c.waiting_ = true;
        if (index < kLinkedChildren) b.waitingChildren_ |= std::uint64_t{1} << index;
        waiting_.push_back(&c);
        waitingLayers_ |= LayerBit(c);
        return false;
    }
    // The body's pose is the same for all its children: inverted once, when one needs it.
    if (!visit.haveInverse) {
        visit.bodyInverse = BodyInverse(b);
        visit.haveInverse = true;
    }
    return SyncChild(b, c, visit.outgrown, visit.bodyInverse);
}

// Goes through the set bits from the lowest up, as `open &= open - 1` clears the lowest one: 10100
// visits child 2, then child 4. VisitChild stands left of the `||`, so it runs for each child even
// after one has moved.
bool PhysicsWorld::VisitChildren(Rigidbody& b, std::uint64_t open, std::uint32_t layerMask, ChildVisit& visit) {
    bool moved = false;
    for (; open != 0; open &= open - 1)
        moved = VisitChild(b, static_cast<std::size_t>(std::countr_zero(open)), layerMask, visit) || moved;
    return moved;
}

// Must follow SyncWaiting, which restarts waitingLayers_ from 0; this only adds the layers of
// bodies that go on waiting. Those are moved to the front of the list, and the resize drops the
// rest.
void PhysicsWorld::SyncWaitingBodies(std::uint32_t layerMask) {
    std::size_t kept = 0;
    for (Rigidbody* b : waitingBodies_) {
        if (!b->childrenWait_) {
            b->listedWaiting_ = false;
            continue;
        }
        if (b->inWorld_ && LinkedChildrenCanWait(*b, layerMask)) {
            waitingBodies_[kept++] = b;
            waitingLayers_ |= b->linkedLayers_;
            continue;
        }
        b->childrenWait_ = false;
        b->listedWaiting_ = false;
        if (!b->inWorld_) continue;
        // Only the links count here: the body's own writes were its sync's to look at.
        ChildVisit visit;
        if (VisitChildren(*b, ChildrenWritten(*b, ~std::uint64_t{0}, b->childrenWaitSince_), layerMask, visit))
            ChildrenMoved(*b, visit.outgrown);
    }
    waitingBodies_.resize(kept);
}

bool PhysicsWorld::SyncChild(Rigidbody& b, Collider& c, bool& outgrown, const btTransform& bodyInverse) {
    // A new scale needs a new shape, which Rebuild makes; the child's pose is left for it as well.
    if (ScaleOf(c) != c.builtScale_) {
        c.shapeDirty_ = true;
        structureDirty_ = true;
        return false;
    }
    // A collider on the body's own object moves with the body and has no pose of its own to
    // follow.
    if (&c.gameObject() == &b.gameObject()) return false;
    const bool assigned = !b.comAuto_ && !b.inertiaAuto_;
    // A sphere looks the same turned any way (a wheel's rim sphere spins with the wheel):
    // only where its centre went matters. On its object's origin, the centre is the
    // object's position, and with assigned mass properties nothing reads its turn, so the
    // kept pose keeps its old one.
    if (c.shape_->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        if (assigned && c.childIndex_ >= 0 && c.ShapeOrigin(c.builtScale_) == Vector3(0.f)) {
            const btVector3 centre = bodyInverse(ToBt(c.transform().position()));
            if (centre == c.localPose_.getOrigin()) return false;
            c.localPose_.setOrigin(centre);
            b.compound_->MoveChild(c.childIndex_, b.toBody_ * c.localPose_);
            outgrown = outgrown || !BoundsHoldChild(b, c.childIndex_);
            return true;
        }
    }
    const btTransform local = bodyInverse * ShapeWorldPose(c);
    if (c.shape_->getShapeType() == SPHERE_SHAPE_PROXYTYPE ? local.getOrigin() == c.localPose_.getOrigin()
                                                           : local == c.localPose_)
        return false;
    // With computed mass properties just the pose is stored here, and the rest is left to
    // ChildrenMoved.
    c.localPose_ = local;
    // With mass properties assigned, a moving child only moves its own shape.
    if (assigned && c.childIndex_ >= 0) {
        b.compound_->MoveChild(c.childIndex_, b.toBody_ * local);
        outgrown = outgrown || !BoundsHoldChild(b, c.childIndex_);
    }
    return true;
}

// Call once after a body's children were synced and at least one moved. `outgrown` says that a
// child left the body's broadphase box, where a ray could miss it, so the bounds are renewed at
// once; otherwise that waits for TightenBounds.
void PhysicsWorld::ChildrenMoved(Rigidbody& b, bool outgrown) {
    if (b.comAuto_ || b.inertiaAuto_) {
        b.RecomputeMassProperties();
    } else if (outgrown) {
        // Set just before the call because UpdateAabb refits the compound only when this flag is
        // up, and then clears it.
        b.boundsLoose_ = true;
        UpdateAabb(b);
    } else {
        // Queries only need bounds that enclose the shapes; the step gets tight ones.
        b.boundsLoose_ = true;
    }
    b.body_->activate(true);
}

void PhysicsWorld::SyncWaiting(std::uint32_t layerMask) {
    std::size_t kept = 0;
    // Started over and gathered again from the colliders that go on waiting, so layers no longer
    // needed drop out.
    waitingLayers_ = 0;
    // A body's children wait next to each other: its pose is inverted once for them.
    const Rigidbody* inverted = nullptr;
    btTransform bodyInverse;
    for (Collider* c : waiting_) {
        Rigidbody* b = c->body_;
        if (b && c->childIndex_ >= 0 && b->inWorld_ && CanWait(*b, *c, layerMask)) {
            waiting_[kept++] = c;
            waitingLayers_ |= LayerBit(*c);
            continue;
        }
        c->waiting_ = false;
        // Cleared before the sync, so that ChildrenWritten reports this child's later writes
        // again.
        if (b && c->childIndex_ >= 0 && c->childIndex_ < 64) b->waitingChildren_ &= ~(std::uint64_t{1} << c->childIndex_);
        // A collider that lost its body, or whose body is out of the world, just leaves the list.
        if (!b || c->childIndex_ < 0 || !b->inWorld_) continue;
        if (inverted != b) {
            bodyInverse = BodyInverse(*b);
            inverted = b;
        }
        bool outgrown = false;
        if (SyncChild(*b, *c, outgrown, bodyInverse)) ChildrenMoved(*b, outgrown);
    }
    waiting_.resize(kept);
}

void PhysicsWorld::SyncBodies(std::uint64_t since, std::uint32_t layerMask) {
    for (const WrittenTrees::Entry* e : writtenTrees_.written()) {
        if (!e->body) continue;
        Rigidbody& b = *e->body;
        // The root's stamp covers its whole tree, so a tree without a new write is passed over
        // without looking at its colliders.
        if (!b.inWorld_ || e->root->transformStamp() <= since) continue;
        const Transform& t = b.transform();
        const Pose now{t.position(), t.rotation()};
        if (!(now == b.writtenPose_)) {
            // Non-finite numbers would spread into Bullet's bounds and solver, so the body's
            // current pose is put back into the transform instead.
            if (!IsFinite(now.position) || !IsFinite(now.rotation)) {
                Log::error(b.Describe() + ": non-finite transform " + Num(now.position) + " refused, kept " +
                           Num(b.currentPose_.position));
                WriteBodyPose(b, b.currentPose_);
            } else {
                // A transform write is a teleport (a respawn, a put-down), for a kinematic
                // body too: only MovePosition sweeps it and pushes what is in the way.
                b.Teleport(now, false);
                // A kinematic body needs no waking, because AddToWorld keeps it from falling
                // asleep.
                if (!b.kinematic_) b.body_->activate(true);
            }
        }
        bool moved = false;
        ChildVisit visit;
        if (b.colliders_.size() <= kLinkedChildren) {
            // A body waiting whole has had its children's writes since then put off.
            const std::uint64_t linksSince = b.childrenWait_ ? b.childrenWaitSince_ : since;
            if (t.stamp() <= since && LinkedChildrenCanWait(b, layerMask)) {
                // Nothing this query sees can have moved below the body: its children wait,
                // and their chains are looked at once, by the query that sees them.
                WaitWhole(b, linksSince);
                if (!b.triggers_.empty()) PlaceTriggers(b);
                continue;
            }
            // The children are looked at now, so waiting as a whole ends. The entry in
            // waitingBodies_ may remain; SyncWaitingBodies drops it when it finds this flag down.
            b.childrenWait_ = false;
            // A collider whose chain up to the body was not written keeps its pose and scale.
            moved = VisitChildren(b, ChildrenWritten(b, since, linksSince), layerMask, visit);
        } else {
            // Too many colliders for one bit each: every chain is walked up to the body instead.
            for (std::size_t i = 0; i < b.colliders_.size(); ++i) {
                const Collider* c = b.colliders_[i];
                if (c->waiting_ || ChainStamp(c->transform(), b.transform()) <= since) continue;
                moved = VisitChild(b, i, layerMask, visit) || moved;
            }
        }
        if (moved) ChildrenMoved(b, visit.outgrown);
        if (!b.triggers_.empty()) PlaceTriggers(b);
    }
}

void PhysicsWorld::SyncStatics(std::uint64_t since) {
    for (const WrittenTrees::Entry* e : writtenTrees_.written()) {
        if (!e->fixed) continue;
        Collider* c = e->fixed;
        if (c->body_ || !c->ownObjectInWorld_ || e->root->transformStamp() <= since) continue;
        if (ScaleOf(*c) != c->builtScale_) {
            c->shapeDirty_ = true;
            structureDirty_ = true;
            continue;
        }
        const btTransform pose = ShapeWorldPose(*c);
        if (pose == c->localPose_) continue;
        c->localPose_ = pose;
        // Static objects sleep, and Bullet refreshes only awake ones, so the bounds are renewed by
        // hand.
        c->ownObject_->setWorldTransform(pose);
        world_->updateSingleAabb(c->ownObject_.get());
    }
}

// Compares the child's box, at the body's pose in Bullet, with the box the broadphase holds now.
// With that box reaching x = 5, a sphere of radius 0.3 centred at x = 4.8 ends at 5.1 and does not
// fit. Without a proxy the answer is false, which makes the caller renew the bounds.
bool PhysicsWorld::BoundsHoldChild(Rigidbody& b, int index) const {
    const btBroadphaseProxy* proxy = b.body_->getBroadphaseHandle();
    if (!proxy) return false;
    btVector3 lo, hi;
    const btCompoundShape& compound = *b.compound_;
    const btCollisionShape& shape = *compound.getChildShape(index);
    const btTransform& bodyPose = b.body_->getWorldTransform();
    const btTransform& childPose = compound.getChildTransform(index);
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // The same numbers as the sphere's own bounds, which need only its centre (and a
        // sphere's margin is its radius).
        const btVector3 centre = bodyPose(childPose.getOrigin());
        const btVector3 extent(shape.getMargin(), shape.getMargin(), shape.getMargin());
        lo = centre - extent;
        hi = centre + extent;
    } else {
        shape.getAabb(bodyPose * childPose, lo, hi);
    }
    return proxy->m_aabbMin.x() <= lo.x() && proxy->m_aabbMin.y() <= lo.y() && proxy->m_aabbMin.z() <= lo.z() &&
           hi.x() <= proxy->m_aabbMax.x() && hi.y() <= proxy->m_aabbMax.y() && hi.z() <= proxy->m_aabbMax.z();
}

// Has to run before the step: ChildrenMoved may have left a compound's box out of date, and the
// step's own bounds are worked out from it. A body out of the world keeps its flag.
void PhysicsWorld::TightenBounds() {
    for (Rigidbody* b : bodies_) {
        if (!b->boundsLoose_ || !b->inWorld_) continue;
        // The step recomputes the broadphase bounds of every awake body itself; only the
        // children's box and the bounds of a body that is not awake are ours to renew.
        if (b->body_->isActive()) {
            b->boundsLoose_ = false;
            b->compound_->RefitMoved();
        } else {
            UpdateAabb(*b);
        }
    }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::DestroyJoint(Joint& j) {
    // The world holds a raw pointer, so the constraint leaves it before being freed. configured_
    // is left alone, so a rebuilt joint keeps its anchor.
    if (j.constraint_) world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.bodyA_ = j.bodyB_ = nullptr;
}

void PhysicsWorld::BuildJoint(Joint& j) {
    // Leaving early below loses nothing: SyncJoints tries again for each unbroken joint without a
    // constraint, and reportedNoBody_ keeps the error from being logged each time.
    j.dirty_ = false;
    Rigidbody* a = j.GetComponent<Rigidbody>().get();
    if (!a || !a->inWorld_) {
        if (!j.reportedNoBody_) Log::error(j.GetType().name() + " on '" + j.gameObject().name + "': needs an enabled Rigidbody on its object");
        j.reportedNoBody_ = true;
        return;
    }
    Rigidbody* b = j.connectedBody.get();
    // A connected body that is not in the world yet is waited for without an error.
    if (b && (!b->inWorld_ || b == a)) return;
    const Vector3 axis = math::Normalized(j.localAxis());
    // Turns the frame's forward axis onto the joint's axis, so CreateConstraint gets frames with
    // the axis along forward. A zero axis falls back to right.
    const Quaternion axisRot = math::FromToRotation(kVectorForward, axis == Vector3(0.f) ? kVectorRight : axis);
    const Transform& ta = a->transform();
    const Vector3 worldAnchor = ta.TransformPoint(j.anchor);
    // Taken back from world space by position and rotation alone, so a scale applied by
    // TransformPoint stays in the offset; Bullet's frames carry none.
    const Vector3 localOffset = glm::inverse(ta.rotation()) * (worldAnchor - ta.position());
    const btTransform frameA = a->toBody_ * physics::MakeBt(localOffset, axisRot);
    btTransform w = a->body_->getWorldTransform() * frameA;
    // The connected anchor is derived once, at the first build. Later builds use the stored one,
    // so bodies that have drifted apart are pulled back together instead of being joined where
    // they stand.
    if (j.autoConfigureConnectedAnchor && !j.configured_) {
        j.connectedAnchor = b ? b->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    } else {
        w.setOrigin(ToBt(b ? b->transform().TransformPoint(j.connectedAnchor) : j.connectedAnchor));
    }
    j.configured_ = true;
    // Without a connected body the joint holds on to Bullet's fixed body, which stands for the
    // world.
    btRigidBody& other = b ? *b->body_ : btTypedConstraint::getFixedBody();
    const btTransform frameB = other.getWorldTransform().inverse() * w;
    j.constraint_ = j.CreateConstraint(*a->body_, other, frameA, frameB);
    if (!j.feedback_) j.feedback_ = std::make_unique<btJointFeedback>();
    j.constraint_->enableFeedback(true);
    j.constraint_->setJointFeedback(j.feedback_.get());
    world_->addConstraint(j.constraint_.get(), !j.enableCollision);
    j.bodyA_ = a;
    j.bodyB_ = b;
    j.builtComA_ = a->comFrame_;
    j.builtComB_ = b ? b->comFrame_ : btTransform::getIdentity();
    j.frameA_ = frameA;
    a->body_->activate(true);
    if (b) b->body_->activate(true);
}

void PhysicsWorld::SyncJoints() {
    for (Joint* jp : joints_) {
        Joint& j = *jp;
        if (j.broken_) continue;
        if (j.constraint_) {
            Rigidbody* b = j.connectedBody.get();
            // Both frames were worked out relative to the bodies' centre of mass frames. When one
            // of these changes, the old frames point to the wrong place and the constraint has to
            // be built anew.
            const bool stale = b != j.bodyB_ || !(j.bodyA_->comFrame_ == j.builtComA_) ||
                               (b && !(b->comFrame_ == j.builtComB_));
            if (!stale && !j.dirty_) continue;
            DestroyJoint(j);
        }
        BuildJoint(j);
    }
}

void PhysicsWorld::CheckJointBreaks() {
    for (Joint* jp : joints_) {
        Joint& j = *jp;
        if (!j.constraint_) continue;
        const btJointFeedback& fb = *j.feedback_;
        const btVector3 anchor = j.bodyA_->body_->getWorldTransform() * j.frameA_.getOrigin();
        const btVector3 r = anchor - j.bodyA_->body_->getWorldTransform().getOrigin();
        j.force_ = FromBt(fb.m_appliedForceBodyA);
        // Bullet gives the torque about the body's centre; taking away r × F leaves the torque
        // about the anchor. With r = (0, 0, 2) and F = (0, 10, 0), r × F is (-20, 0, 0), so a
        // reported torque of (-20, 0, 0) is pure leverage and leaves zero.
        j.torque_ = FromBt(fb.m_appliedTorqueBodyA - r.cross(fb.m_appliedForceBodyA));
        const float f = glm::length(j.force_), t = glm::length(j.torque_);
        if (f <= j.breakForce && t <= j.breakTorque) continue;
        Log::debug(j.GetType().name() + " on '" + j.gameObject().name + "' broke (force " + Num(f) + " N, torque " +
                  Num(t) + " N·m)");
        DestroyJoint(j);
        // Keeps SyncJoints from building the joint again while it is still listed.
        j.broken_ = true;
        engine_.Destroy(j);
    }
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Integrate(Rigidbody& b, float dt) {
    btRigidBody& rb = *b.body_;
    if (b.pendingMove_) {
        b.pendingMove_ = false;
        if (b.kinematic_) {
            // Only the world transform is set, so Bullet derives a velocity from the distance
            // covered in the step, and the body pushes what it meets.
            rb.setWorldTransform(b.BodyFrameOf(b.moveTarget_));
            UpdateAabb(b);
        } else {
            b.Place(b.moveTarget_, false);
        }
    }
    // Forces and impulses count for one step; whatever was gathered is dropped once used, or at
    // once for a frozen or kinematic body.
    auto clear = [&] {
        b.force_ = b.acceleration_ = b.impulse_ = b.velocityChange_ = Vector3(0.f);
        b.torque_ = b.angularAcceleration_ = b.angularImpulse_ = b.angularVelocityChange_ = Vector3(0.f);
        b.hasForces_ = false;
    };
    if (b.frozen_ || b.kinematic_) {
        b.preSolverVelocity_ = FromBt(rb.getLinearVelocity());
        clear();
        return;
    }
    if (b.IsSleeping()) {
        // Without forces a sleeping body is left alone, gravity included; adding gravity at each
        // step would keep giving it speed.
        if (!b.hasForces_) {
            b.preSolverVelocity_ = Vector3(0.f);
            return;
        }
        rb.activate(true);
    }
    const Vector3 g = b.useGravity ? gravity : Vector3(0.f);
    // Force and acceleration act over the step, impulse and velocity change at once. With mass 2,
    // force 10, impulse 4, dt 0.02 and no gravity, that is 5 × 0.02 + 2 = 2.1 m/s.
    const Vector3 dv = (b.force_ / b.mass_ + b.acceleration_ + g) * dt + b.impulse_ / b.mass_ + b.velocityChange_;
    btVector3 v = rb.getLinearVelocity() + ToBt(dv) * rb.getLinearFactor();
    btVector3 w = rb.getAngularVelocity();
    if (b.hasForces_) {
        const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
        // Bullet stores the inverse inertia along the body's own axes; R · I⁻¹ · Rᵀ turns it into
        // world axes. Torque and angular impulse go through it, while angular acceleration and
        // velocity change are added as they are.
        const btMatrix3x3 invInertia = basis.scaled(rb.getInvInertiaDiagLocal()) * basis.transpose();
        const btVector3 dw = invInertia * ToBt(b.torque_ * dt + b.angularImpulse_) +
                             ToBt(b.angularAcceleration_ * dt + b.angularVelocityChange_);
        w += dw * rb.getAngularFactor();
    }
    // Drag 0.5 at dt 0.02 keeps 0.99 of the speed. The outer max stops at zero when drag × dt
    // exceeds 1, where the velocity would otherwise turn round.
    v *= std::max(0.f, 1.f - std::max(0.f, b.drag) * dt);
    w *= std::max(0.f, 1.f - std::max(0.f, b.angularDrag) * dt);
    const float maxW = std::max(0.f, b.maxAngularVelocity);
    // Compared squared to save a root. The division is never by zero, as the length is above maxW,
    // which is at least 0.
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    b.preSolverVelocity_ = FromBt(v);
    clear();
}

void PhysicsWorld::AfterStep(Rigidbody& b) {
    if (!b.inWorld_ || b.frozen_) return;
    btRigidBody& rb = *b.body_;
    const btTransform& frame = rb.getWorldTransform();
    if (!IsFinite(frame.getOrigin()) || !IsFinite(rb.getLinearVelocity()) || !IsFinite(rb.getAngularVelocity()) ||
        !std::isfinite(frame.getRotation().w())) {
        Log::error(b.Describe() + ": the body's state became non-finite; frozen at " + Num(b.currentPose_.position));
        b.frozen_ = true;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // currentPose_ is updated only after this check, so it still holds the pose from before
        // the bad step.
        const btTransform keep = b.BodyFrameOf(b.currentPose_);
        rb.setWorldTransform(keep);
        rb.setInterpolationWorldTransform(keep);
        rb.forceActivationState(DISABLE_SIMULATION);
        UpdateAabb(b);
        return;
    }
    const Pose pose = b.ObjectPoseOf(frame);
    b.previousPose_ = b.currentPose_;
    b.currentPose_ = pose;
    // A body at rest whose transform already shows this pose is not written, so its tree gets no
    // new stamp and later syncs have less to look at.
    if (pose == b.previousPose_ && !b.showingInterpolated_ && pose == b.writtenPose_) return;
    WriteBodyPose(b, pose);
    b.showingInterpolated_ = false;
    if (!b.triggers_.empty()) PlaceTriggers(b);
}

// Undoes BeginFrameUpdate by putting the simulated poses back in place of the interpolated ones.
// The sync comes first, so that a game's write since then is taken up before the shown poses are
// replaced.
void PhysicsWorld::BeginFixedStep(Engine&) {
    // Bodies now, before their shown poses are put back; moved children of awake bodies
    // can wait for the queries that see them, or the step.
    SyncTransforms(0u);
    for (Rigidbody* b : bodies_) {
        if (!b->showingInterpolated_) continue;
        b->showingInterpolated_ = false;
        WriteBodyPose(*b, b->currentPose_);
    }
    MarkWritesSeen();
}

// The order matters: all layers are synced, so nothing is left waiting; bounds and velocities are
// made ready; Bullet steps; poses are written; and joints are checked against the loads of this
// very step. The final mark covers the poses AfterStep wrote.
void PhysicsWorld::SimulatePhysics(Engine&, double stepLength) {
    SyncTransforms();
    TightenBounds();
    const float dt = static_cast<float>(stepLength);
    for (Joint* j : joints_)
        if (j->constraint_) j->BeforeStep(dt);
    for (Rigidbody* b : bodies_)
        if (b->inWorld_) Integrate(*b, dt);
    // With 0 substeps Bullet advances by exactly `dt` once, without saving up time or
    // interpolating by itself.
    world_->stepSimulation(dt, 0, dt);
    for (Rigidbody* b : bodies_) AfterStep(*b);
    CheckJointBreaks();
    MarkWritesSeen();
}

void PhysicsWorld::DispatchPhysicsEvents(Engine& engine) {
    contacts_.Gather(*dispatcher_);
    contacts_.Deliver(engine);
}

void PhysicsWorld::BeginFrameUpdate(Engine&) {
    SyncTransforms(0u);
    const float a = static_cast<float>(engine_.time().fixedInterpolation);
    for (Rigidbody* b : bodies_) {
        if (b->interpolation != RigidbodyInterpolation::Interpolate || !b->inWorld_ || b->kinematic_) continue;
        if (b->previousPose_ == b->currentPose_) continue;
        // Shows a pose between the last two steps: from x = 1.0 to 1.4 at a = 0.25 gives 1.1. Only
        // the transform gets it; the Bullet body stays at its simulated pose.
        const Pose shown{glm::mix(b->previousPose_.position, b->currentPose_.position, a),
                         glm::slerp(b->previousPose_.rotation, b->currentPose_.rotation, a)};
        WriteBodyPose(*b, shown);
        b->showingInterpolated_ = true;
    }
    MarkWritesSeen();
}

void PhysicsWorld::SceneLoaded(Engine&) { contacts_.Clear(); }

} // namespace tv
