#pragma once

#include <cstdint>
#include <vector>

namespace tv {

class Object;

/// Slot table behind every weak handle. A slot's generation changes when its object is
/// destroyed, so stale handles read as null instead of reaching freed memory.
class ObjectRegistry {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 never names a live object
    };

    Id Add(Object* object);
    void Remove(Id id);
    bool IsAlive(Id id) const {
        return id.generation != 0 && id.index < slots_.size() &&
               slots_[id.index].generation == id.generation;
    }
    Object* Get(Id id) const { return IsAlive(id) ? slots_[id.index].object : nullptr; }
    std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

} // namespace tv
