#include "platform/core/SharedValues.h"

#include <atomic>

namespace tv {

namespace detail {
std::size_t NextSharedSlot() {
    // Only hands out numbers; the values themselves live in each engine.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail

SharedValues::~SharedValues() = default;

void SharedValues::ResetForSceneLoad() {
    for (auto& holder : holders_)
        if (holder) holder->ResetForSceneLoad();
}

} // namespace tv
