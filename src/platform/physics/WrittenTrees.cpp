/*
 * Finds the bodies and static colliders in the object trees written lately, from a table sorted by
 * tree root. Collect rebuilds that table when it is stale or the hierarchy count has moved, then
 * searches it for each root the engine reports. The results point into the table, so they hold
 * only until the next rebuild.
 */
#include "platform/physics/WrittenTrees.h"

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

void WrittenTrees::Rebuild(const Engine& engine, const std::vector<Rigidbody*>& bodies,
                           const std::vector<Collider*>& statics) {
    stale_ = false;
    hierarchy_ = engine.hierarchyChanges();
    byRoot_.clear();
    // The remembered index belongs to the old table, so it is dropped with it.
    lastRoot_ = nullptr;
    // `order` is the table's size before the push: two bodies and one static get 0, 1 and 2.
    for (Rigidbody* b : bodies) byRoot_.push_back({&b->transform().root().gameObject(), b, nullptr, byRoot_.size()});
    for (Collider* c : statics) byRoot_.push_back({&c->transform().root().gameObject(), nullptr, c, byRoot_.size()});
    // std::less orders unrelated pointers consistently, which a plain < does not promise; the
    // search in Collect must use the same ordering.
    std::sort(byRoot_.begin(), byRoot_.end(), [](const Entry& a, const Entry& b) {
        return a.root != b.root ? std::less<const GameObject*>()(a.root, b.root) : a.order < b.order;
    });
}

void WrittenTrees::Collect(const Engine& engine, const std::vector<Rigidbody*>& bodies,
                           const std::vector<Collider*>& statics) {
    if (stale_ || hierarchy_ != engine.hierarchyChanges()) Rebuild(engine, bodies, statics);
    written_.clear();
    const auto& roots = engine.writtenRoots();
    for (const GameObject* root : roots) {
        // Queries mostly follow a write to the tree the one before them followed.
        if (root != lastRoot_ || lastRootAt_ >= byRoot_.size() || byRoot_[lastRootAt_].root != root) {
            lastRootAt_ = static_cast<std::size_t>(
                std::lower_bound(byRoot_.begin(), byRoot_.end(), root,
                                 [](const Entry& e, const GameObject* r) { return std::less<const GameObject*>()(e.root, r); }) -
                byRoot_.begin());
            lastRoot_ = root;
        }
        // A root with no entries fails the first comparison and adds nothing.
        for (auto at = byRoot_.begin() + static_cast<std::ptrdiff_t>(lastRootAt_); at != byRoot_.end() && at->root == root; ++at)
            written_.push_back(&*at);
    }
    // The entries of one tree are in order already.
    if (roots.size() > 1)
        std::sort(written_.begin(), written_.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
}

} // namespace tv
