/*
 * Groups the contact points of a step by collider pair and compares the sorted pairs with those of
 * the step before, to send enter, stay and exit callbacks. Gather rebuilds raw_ and current_;
 * Deliver merges current_ with previous_, calls Send for each pair and keeps current_ as the next
 * previous_. Each Deliver therefore needs its own Gather first: a second one in a row would find
 * current_ empty and send exits for pairs that still touch. A pair refers to its points by
 * position in raw_, so only pairs of the latest Gather may be passed to Fill.
 */
#include "platform/physics/ContactTracker.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTag.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {
// Orders colliders by object id, index first and generation second, so (5, 2) comes before (7, 1).
// The two sides of a pair thus get the same places whichever way round Bullet lists the bodies,
// and keys of different steps can be compared.
bool Before(const Collider* x, const Collider* y) {
    auto ix = x->objectId(), iy = y->objectId();
    return ix.index != iy.index ? ix.index < iy.index : ix.generation < iy.generation;
}
// The object whose components get the callbacks: the one holding the attached body, or the
// collider's own object when there is no body.
GameObject& RootOf(Collider& c) {
    Rigidbody* body = c.attachedRigidbody().get();
    return body ? body->gameObject() : c.gameObject();
}
} // namespace

ContactTracker::ContactTracker() {
    // A car resting on the ground touches it with a handful of points per collider; a race
    // of a few dozen cars with their wheels and hulls stays inside these.
    raw_.reserve(512);
    current_.reserve(128);
    // Same room as current_, because Deliver swaps the two.
    previous_.reserve(128);
    scratch_.contacts.reserve(32);
}

// Sends no exits for the pairs it drops; a pair that still touches afterwards is reported as an
// enter.
void ContactTracker::Clear() {
    raw_.clear();
    current_.clear();
    previous_.clear();
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
    raw_.clear();
    current_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // Looked up per point, since the index stored in the point takes part: the points of
            // one manifold can belong to different collider pairs.
            Collider* c0 = PhysicsTag::ColliderOf(manifold->getBody0(), pt.m_index0);
            Collider* c1 = PhysicsTag::ColliderOf(manifold->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            // Bullet also keeps points whose surfaces are still slightly apart. A trigger ignores
            // those, so a distance of 0.01 counts for a solid pair but not for a trigger.
            if (trigger && pt.getDistance() > 0.f) continue;
            Raw r;
            const bool swap = Before(c1, c0);
            r.a = swap ? c1 : c0;
            r.b = swap ? c0 : c1;
            const auto ia = r.a->objectId(), ib = r.b->objectId();
            // The generations are part of the key, so a new object that reuses an index does not
            // pass for the old pair.
            r.key = {ia.index, ia.generation, ib.index, ib.generation};
            r.point = 0.5f * (pt.getPositionWorldOnA() + pt.getPositionWorldOnB());
            // Bullet's normal points from body 1 towards body 0. When the colliders trade places
            // it must be negated to keep pointing from b towards a.
            r.normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            r.separation = pt.getDistance();
            r.impulse = trigger ? 0.f : pt.getAppliedImpulse();
            r.order = raw_.size();
            raw_.push_back(r);
        }
    }
    // Stable by pair, without the buffer std::stable_sort allocates on every call.
    std::sort(raw_.begin(), raw_.end(),
              [](const Raw& x, const Raw& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    // Equal keys are now neighbours, so each run becomes one pair, even if its points came from
    // several manifolds. Keys K, K, L give a pair with first 0 and count 2, then one with first 2
    // and count 1.
    for (std::size_t i = 0; i < raw_.size();) {
        std::size_t j = i;
        while (j < raw_.size() && raw_[j].key == raw_[i].key) ++j;
        Collider& a = *raw_[i].a;
        Collider& b = *raw_[i].b;
        Pair pair;
        pair.key = raw_[i].key;
        pair.a = &a;
        pair.b = &b;
        // Bodies and roots are stored with the pair because an exit is sent a step later, from
        // this copy alone.
        pair.bodyA = a.attachedRigidbody();
        pair.bodyB = b.attachedRigidbody();
        pair.rootA = &RootOf(a);
        pair.rootB = &RootOf(b);
        pair.trigger = a.isTrigger() || b.isTrigger();
        pair.first = i;
        pair.count = j - i;
        current_.push_back(pair);
        i = j;
    }
}

void ContactTracker::Fill(const Pair& pair, bool forA) {
    Collision& c = scratch_;
    c.contacts.clear();
    c.impulse = Vector3(0.f);
    // Stored normals point towards a, so side b sees them reversed.
    const float sign = forA ? 1.f : -1.f;
    Collider* self = forA ? pair.a.get() : pair.b.get();
    Collider* other = forA ? pair.b.get() : pair.a.get();
    for (std::size_t k = pair.first; k < pair.first + pair.count; ++k) {
        const Raw& r = raw_[k];
        ContactPoint cp;
        cp.point = physics::FromBt(r.point);
        cp.normal = physics::FromBt(r.normal) * sign;
        cp.thisCollider = self;
        cp.otherCollider = other;
        cp.separation = r.separation;
        c.contacts.push_back(cp);
        // Sums the impulses along the normals only. Two points of impulse 3 with a normal straight
        // up give a (0, 6, 0) and b (0, -6, 0).
        c.impulse += cp.normal * r.impulse;
    }
    Rigidbody* selfBody = forA ? pair.bodyA.get() : pair.bodyB.get();
    Rigidbody* otherBody = forA ? pair.bodyB.get() : pair.bodyA.get();
    // Uses the velocity kept from before the solver, since afterwards the approach speed may
    // already be gone. A side without a body counts as standing still.
    const Vector3 vSelf = selfBody ? selfBody->preSolverVelocity_ : Vector3(0.f);
    const Vector3 vOther = otherBody ? otherBody->preSolverVelocity_ : Vector3(0.f);
    c.relativeVelocity = vOther - vSelf;
    c.collider = other;
    c.rigidbody = otherBody;
    c.gameObject = forA ? pair.rootB : pair.rootA;
    c.layer = other ? other->gameObject().layer() : 0;
}

void ContactTracker::Send(Engine& engine, const Pair& pair, Phase phase) {
    static const char* const kCollision[] = {".OnCollisionEnter", ".OnCollisionStay", ".OnCollisionExit"};
    static const char* const kTrigger[] = {".OnTriggerEnter", "", ".OnTriggerExit"};
    if (pair.trigger && phase == Phase::Stay) return;
    for (int side = 0; side < 2; ++side) {
        const bool forA = side == 0;
        GameObject* root = (forA ? pair.rootA : pair.rootB).get();
        Collider* other = (forA ? pair.b : pair.a).get();
        if (!root) continue;
        // The trigger callbacks take a reference and need a live collider. Collision callbacks
        // still go out, with a null collider in scratch_.
        if (pair.trigger && !other) continue;
        if (!pair.trigger) {
            if (phase == Phase::Exit) {
                // An exiting pair comes from previous_, and its first and count refer to a raw_
                // that Gather has since overwritten. Fill would read foreign points, so the
                // contacts stay empty and the vectors zero.
                scratch_.contacts.clear();
                scratch_.impulse = scratch_.relativeVelocity = Vector3(0.f);
                scratch_.collider = other;
                scratch_.rigidbody = forA ? pair.bodyB : pair.bodyA;
                scratch_.gameObject = forA ? pair.rootB : pair.rootA;
                scratch_.layer = other ? other->gameObject().layer() : 0;
            } else {
                Fill(pair, forA);
            }
        }
        const auto& comps = root->components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            // Tested right before each call, so a component switched off by an earlier callback is
            // passed over.
            if (!c->isActiveAndEnabled()) continue;
            try {
                if (pair.trigger) {
                    if (phase == Phase::Enter) c->OnTriggerEnter(*other);
                    else c->OnTriggerExit(*other);
                } else if (phase == Phase::Enter) {
                    c->OnCollisionEnter(scratch_);
                } else if (phase == Phase::Stay) {
                    c->OnCollisionStay(scratch_);
                } else {
                    c->OnCollisionExit(scratch_);
                }
            } catch (const std::exception& e) {
                // An exception is reported under the component's type and callback name, and the
                // loop goes on with the remaining components.
                const char* what = pair.trigger ? kTrigger[static_cast<int>(phase)] : kCollision[static_cast<int>(phase)];
                engine.ReportError(c->GetType().name() + what, e);
            }
        }
    }
}

void ContactTracker::Deliver(Engine& engine) {
    std::size_t i = 0, j = 0;
    // Merges two lists sorted by key. With current A, C and previous A, B, it sends stay for A,
    // exit for B and enter for C.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            Send(engine, current_[i++], Phase::Enter);
        } else if (i == current_.size() || previous_[j].key < current_[i].key) {
            Send(engine, previous_[j++], Phase::Exit);
        } else {
            Send(engine, current_[i++], Phase::Stay);
            ++j;
        }
    }
    // Swapping instead of copying lets both vectors keep their capacity.
    std::swap(previous_, current_);
    current_.clear();
}

} // namespace tv
