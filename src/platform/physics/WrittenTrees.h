#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

/// The physics world's bodies and static colliders by the root of their object tree, so a
/// transform sync visits only the trees written since the last one: the engine stamps each
/// written tree's root, and this finds the bodies and colliders under those roots. The index
/// is rebuilt when the world's lists or the hierarchy change.
class WrittenTrees {
public:
    struct Entry {
        const GameObject* root;
        Rigidbody* body;    // or null for a static collider
        Collider* fixed;
        std::size_t order;  // bodies first, then statics, each in its list's order
    };

    /// The world's lists of bodies or statics changed.
    void MarkStale() { stale_ = true; }
    /// Lists the entries of the trees written since the engine last forgot its written
    /// roots, in `order`; `bodies` and `statics` are the world's lists.
    void Collect(const Engine& engine, const std::vector<Rigidbody*>& bodies, const std::vector<Collider*>& statics);
    /// What the last Collect found.
    const std::vector<const Entry*>& written() const { return written_; }

private:
    void Rebuild(const Engine& engine, const std::vector<Rigidbody*>& bodies, const std::vector<Collider*>& statics);

    std::vector<Entry> byRoot_;
    std::vector<const Entry*> written_;
    const GameObject* lastRoot_ = nullptr;  // the root looked up last, at byRoot_[lastRootAt_]
    std::size_t lastRootAt_ = 0;
    bool stale_ = true;
    std::uint64_t hierarchy_ = 0;
};

} // namespace tv
