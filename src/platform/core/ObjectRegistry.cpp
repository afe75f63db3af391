/*
 * Hands out index and generation pairs for objects and recycles freed slots. Both adding and
 * removing advance a slot's generation, so an old id no longer matches.
 */
#include "platform/core/ObjectRegistry.h"

namespace tv {

void ObjectRegistry::TableRef::Free(Table* t) { std::default_delete<Table>()(t); }

ObjectRegistry::ObjectRegistry() : table_(TableRef::New()) {}

ObjectRegistry::~ObjectRegistry() {
    // Handles still out there read their targets as gone from now on.
    table_->slots_.clear();
}

ObjectRegistry::Id ObjectRegistry::Add(Object* object) {
    auto& slots = table_->slots_;
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    Table::Slot& s = slots[index];
    s.object = object;
    // A new slot gets generation 1, removal makes it 2 and reuse 3. Wrapping skips 0, which marks
    // an invalid id.
    if (++s.generation == 0) s.generation = 1;
    ++live_;
    return {index, s.generation};
}

void ObjectRegistry::Remove(Id id) {
    // Also stops a second removal from listing the slot as free twice.
    if (!IsAlive(id)) return;
    Table::Slot& s = table_->slots_[id.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

} // namespace tv
