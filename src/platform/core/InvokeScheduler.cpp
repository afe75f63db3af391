/*
 * Keeps delayed calls in one vector and runs those that are due. Schedule looks the method up once
 * and stores its due time. Cancel only marks entries and RunDue alone erases them, so Schedule and
 * Cancel can be called from inside a running call without shifting the indexes that RunDue walks.
 */
#include "platform/core/InvokeScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace tv {

void InvokeScheduler::Schedule(Component& owner, std::string_view method, double delay, double repeat) {
    const TypeInfo* declaring = nullptr;
    const MethodInfo* m = owner.GetType().FindMethod(method, &declaring);
    if (!m) {
        Log::error("Invoke: " + owner.GetType().name() + " on '" + owner.gameObject_->name +
                   "' has no operation named '" + std::string(method) + "'");
        return;
    }
    if (repeat == 0.0) {
        Log::error("InvokeRepeating: '" + std::string(method) + "' needs a repeat rate > 0");
        return;
    }
    entries_.push_back({Ref<Component>(&owner), m, declaring, engine_.time().time + std::max(0.0, delay), repeat, false});
}

void InvokeScheduler::Cancel(Component& owner, std::string_view method) {
    for (auto& e : entries_) {
        if (e.owner.get() != &owner) continue;
        if (method.empty() || e.method->name == method) e.cancelled = true;
    }
}

bool InvokeScheduler::Has(const Component& owner, std::string_view method) const {
    for (const auto& e : entries_)
        if (!e.cancelled && e.owner.get() == &owner && (method.empty() || e.method->name == method)) return true;
    return false;
}

void InvokeScheduler::RunDue() {
    // Entries added during the pass lie beyond n and wait for the next RunDue, even with a zero
    // delay.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index access: a call may schedule more entries and grow the vector.
        for (int guard = 0; guard < 1000; ++guard) {
            Entry& e = entries_[i];
            Component* c = e.owner.get();
            if (e.cancelled || !c) {
                e.cancelled = true;
                break;
            }
            if (e.due > engine_.time().time + kClockEpsilon) break;
            // Calls of an inactive object stay due and are made up once it is active again.
            if (!c->gameObject_->activeInHierarchy()) break;
            const MethodInfo* m = e.method;
            void* self = e.declaring->Cast(*c);
            // Settled before the call, so Has, asked inside it, no longer counts a one-time call.
            // Due 1.0 with repeat 0.5 at time 2.1 runs for 1.0, 1.5 and 2.0, leaving 2.5.
            if (e.repeat > 0.0) entries_[i].due += e.repeat;
            else entries_[i].cancelled = true;
            engine_.Guard(c->GetType().name() + "." + m->name, [&] { m->call(self, {}); });
            if (entries_[i].cancelled) break;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
}

} // namespace tv
