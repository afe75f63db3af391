#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiBinding.h"

namespace tv {

/// What a widget fires (a click, a new value): the bindings wired in data first, then the
/// listeners added by code, each in the order added. Every call is guarded, so a missing
/// reference in one handler is logged and the others still run.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    /// Calls by name, set from data.
    std::vector<UiBinding> bindings;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Adds a binding from code.
    void AddBinding(Component& target, std::string method, BindingArgument argument = {}) {
        UiBinding& b = bindings.emplace_back();
        b.target = &target;
        b.method = std::move(method);
        b.argument = std::move(argument);
    }

    /// Fires the event on behalf of `owner` (the widget, named in error reports).
    void Invoke(Component& owner, Args... args) {
        Engine& engine = owner.engine();
        const std::string where = owner.GetType().name() + " on '" + owner.gameObject().name + "'";
        const MethodArg eventValue = ToArg(args...);
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            const UiBinding& b = bindings[i];
            Component* target = b.target.get();
            if (!target) {
                Log::error(where + ": binding " + std::to_string(i) + " ('" + b.method + "') has no target");
                continue;
            }
            target->Call(b.method, b.argument.empty() ? eventValue : b.argument.value);
        }
        // A listener may add or remove listeners: work on the list as it was.
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) engine.Guard(where + " listener", [&] { e.fn(args...); });
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    static MethodArg ToArg() { return {}; }
    template <class A> static MethodArg ToArg(const A& a) { return MethodArg(a); }

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace tv
