#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace tv {

class Component;
class Engine;
struct MethodInfo;
class TypeInfo;

/// Delayed and repeating calls of operations by name (Invoke, InvokeRepeating,
/// CancelInvoke), due on scaled game time and run after the frame's sequences.
class InvokeScheduler {
public:
    explicit InvokeScheduler(Engine& engine) : engine_(engine) {}

    /// Calls `method` of `owner` after `delay` game seconds, then every `repeat` seconds
    /// (negative: once). Logs and schedules nothing for an unknown name or a zero repeat.
    void Schedule(Component& owner, std::string_view method, double delay, double repeat);
    /// Cancels the owner's calls of `method`, or all of them for an empty name.
    void Cancel(Component& owner, std::string_view method);
    bool Has(const Component& owner, std::string_view method) const;
    /// Runs the calls that are due (a repeating one as often as it fell due, at most 1000 a frame).
    void RunDue();

private:
    struct Entry {
        Ref<Component> owner;
        const MethodInfo* method = nullptr;
        const TypeInfo* declaring = nullptr;
        double due = 0.0;
        double repeat = -1.0;
        bool cancelled = false;
    };

    Engine& engine_;
    std::vector<Entry> entries_;
};

} // namespace tv
