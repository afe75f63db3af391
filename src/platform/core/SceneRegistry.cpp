/*
 * Keeps scene entries in a vector where no two share a name or a non-negative build index, and
 * finds them by linear search.
 */
#include "platform/core/SceneRegistry.h"

#include <algorithm>

namespace tv {

void SceneRegistry::Add(SceneEntry entry) {
    auto same = [&](const SceneEntry& e) {
        return (entry.buildIndex >= 0 && e.buildIndex == entry.buildIndex) || e.name == entry.name;
    };
    // One new entry can remove two old ones, one by index and one by name. Pointers from Find do
    // not survive this.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), same), entries_.end());
    entries_.push_back(std::move(entry));
}

const SceneEntry* SceneRegistry::Find(int buildIndex) const {
    for (const auto& e : entries_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

const SceneEntry* SceneRegistry::Find(std::string_view nameOrPath) const {
    for (const auto& e : entries_) {
        if (e.name == nameOrPath) return &e;
        for (const auto& p : e.paths)
            if (p == nameOrPath) return &e;
    }
    return nullptr;
}

} // namespace tv
