#pragma once

#include "platform/core/Component.h"

namespace tv {

class Engine;
class GameObject;

namespace detail {
using ComponentTest = bool (*)(Component*);
/// The first component on `object` that passes `test`, or null.
Component* FirstComponentOn(GameObject* object, ComponentTest test);
/// The first component of the scene (objects in creation order) that passes `test`;
/// objects being destroyed never count, inactive ones only when asked.
Component* FirstComponentInScene(Engine& engine, bool includeInactive, ComponentTest test);
} // namespace detail

/// A weak handle to a component reached through an interface its class implements: how a
/// lower layer talks to a part of a higher one (the car to the race HUD's nitro gauge) with
/// a typed call, resolved once instead of looked up by name. Reads as null once the
/// component is gone.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;

    /// Binds to `c` when it implements I (else to nothing).
    void Bind(Component* c) {
        I* i = dynamic_cast<I*>(c);
        owner_ = i ? c : nullptr;
        interface_ = i;
    }
    /// Binds to the first component on `object` that implements I.
    bool BindOnObject(GameObject* object) {
        Bind(detail::FirstComponentOn(object, &Implements));
        return interface_ != nullptr;
    }
    /// Binds to the first component of the scene that implements I (see FirstComponentInScene).
    bool BindInScene(Engine& engine, bool includeInactive = false) {
        Bind(detail::FirstComponentInScene(engine, includeInactive, &Implements));
        return interface_ != nullptr;
    }
    void reset() { Bind(nullptr); }

    I* get() const { return owner_ ? interface_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    static bool Implements(Component* c) { return dynamic_cast<I*>(c) != nullptr; }
    Ref<Component> owner_;
    I* interface_ = nullptr;
};

} // namespace tv
