#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

class btDispatcher;

namespace tv {

class Collider;
class Engine;
class Rigidbody;

/// Turns the contact manifolds of a step into collision and trigger callbacks: pairs of
/// colliders are compared with the previous step to tell enter, stay and exit apart.
/// Buffers keep their capacity, so a running scene does not allocate here.
class ContactTracker {
public:
    /// Starts with room for the contacts of a busy race, so they do not grow mid-race.
    ContactTracker();
    /// Reads the manifolds of the step that just ran.
    void Gather(btDispatcher& dispatcher);
    /// Calls OnCollisionEnter/Stay/Exit and OnTriggerEnter/Exit on the root objects.
    void Deliver(Engine& engine);
    /// Forgets every pair (scene change).
    void Clear();

private:
    struct Key {
        std::uint32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Raw {
        Key key;
        Collider* a = nullptr;
        Collider* b = nullptr;
        btVector3 point, normal;  // normal points from b towards a
        float separation = 0.f;
        float impulse = 0.f;
        std::size_t order = 0;  // place in Bullet's manifold order, kept among equal keys
    };
    struct Pair {
        Key key;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Ref<GameObject> rootA, rootB;
        bool trigger = false;
        std::size_t first = 0, count = 0;
    };
    enum class Phase { Enter, Stay, Exit };

    void Send(Engine& engine, const Pair& pair, Phase phase);
    void Fill(const Pair& pair, bool forA);

    std::vector<Raw> raw_;
    std::vector<Pair> current_, previous_;
    Collision scratch_;
};

} // namespace tv
