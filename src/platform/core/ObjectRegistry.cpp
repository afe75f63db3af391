/*
 * Hands out and retires slots, reusing freed indexes last-in first-out, while a per-slot
 * generation tells successive occupants apart.
 */
#include "platform/core/ObjectRegistry.h"

namespace tv {

ObjectRegistry::Id ObjectRegistry::Add(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.object = object;
    // Skips 0 on wrap-around, since 0 marks an id that is never alive.
    if (++s.generation == 0) s.generation = 1;
    ++live_;
    return {index, s.generation};
}

void ObjectRegistry::Remove(Id id) {
    if (!IsAlive(id)) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

} // namespace tv
