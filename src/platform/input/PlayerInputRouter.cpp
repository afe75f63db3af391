/*
 * Connects input actions to reflected handler methods. The Route overloads find the map and pass
 * its actions to Add, which registers callbacks on each action and records them in routes_. When
 * an action fires, Deliver calls the handler on the one component or on the object's components.
 * Clear undoes the registrations, and both the destructor and move assignment go through it.
 */
#include "platform/input/PlayerInputRouter.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"

namespace tv {

PlayerInputRouter::~PlayerInputRouter() { Clear(); }

PlayerInputRouter& PlayerInputRouter::operator=(PlayerInputRouter&& other) noexcept {
    if (this != &other) {
        // Without this, the replaced routes would lose their callback ids while the callbacks
        // stayed registered on the actions.
        Clear();
        routes_ = std::move(other.routes_);
        other.routes_.clear();
    }
    return *this;
}

void PlayerInputRouter::Clear() {
    for (const RouteEntry& r : routes_) {
        // r.action is a raw pointer to an action the asset owns, so it may be used only while the
        // asset's lifetime token has not expired.
        if (r.assetAlive.expired()) continue;  // the asset took its actions with it
        r.action->RemoveCallback(r.performed);
        r.action->RemoveCallback(r.canceled);
    }
    routes_.clear();
}

bool PlayerInputRouter::Route(InputActionAsset& asset, std::string_view mapName, Component& target) {
    InputActionMap* map = asset.FindActionMap(mapName);
    if (!map) return false;
    for (const auto& a : map->actions()) Add(asset, *a, Ref<Component>(&target), nullptr);
    return true;
}

bool PlayerInputRouter::Route(InputActionAsset& asset, std::string_view mapName,
                              const std::vector<std::string>& actionNames, Component& target) {
    InputActionMap* map = asset.FindActionMap(mapName);
    if (!map) return false;
    bool all = true;
    for (const std::string& name : actionNames) {
        if (InputAction* a = map->FindAction(name)) Add(asset, *a, Ref<Component>(&target), nullptr);
        else all = false;
    }
    return all;
}

bool PlayerInputRouter::Route(InputActionAsset& asset, std::string_view mapName, GameObject& target) {
    InputActionMap* map = asset.FindActionMap(mapName);
    if (!map) return false;
    for (const auto& a : map->actions()) Add(asset, *a, nullptr, Ref<GameObject>(&target));
    return true;
}

// The Route overloads set exactly one of component and object. The lambdas capture copies of the
// handles and not the router, so moving a router leaves its callbacks valid.
void PlayerInputRouter::Add(InputActionAsset& asset, InputAction& action, Ref<Component> component,
                            Ref<GameObject> object) {
    RouteEntry r;
    r.assetAlive = asset.lifetime();
    r.action = &action;
    const std::string handler = HandlerName(action.name());
    r.performed = action.AddCallback(InputActionPhase::Performed, [handler, component, object](const InputActionContext& c) {
        Deliver(c, handler, component, object);
    });
    if (action.type() != InputActionType::Button)
        r.canceled = action.AddCallback(InputActionPhase::Canceled, [handler, component, object](const InputActionContext& c) {
            Deliver(c, handler, component, object);
        });
    routes_.push_back(r);
}

void PlayerInputRouter::Deliver(const InputActionContext& ctx, const std::string& handler,
                                const Ref<Component>& component, const Ref<GameObject>& object) {
    const MethodArg arg = ctx.AsArg();
    auto send = [&](Component& c) {
        // Checked on each delivery, so disabling a component stops its calls without any change to
        // the routes.
        if (!c.isActiveAndEnabled() || !c.GetType().FindMethod(handler)) return;
        c.Call(handler, arg);
    };
    if (Component* c = component.get()) {
        send(*c);
    } else if (GameObject* go = object.get()) {
        // Copy the handles first: a handler may add or remove components.
        std::vector<Ref<Component>> targets;
        for (const auto& owned : go->components()) targets.emplace_back(owned.get());
        // Each handle is resolved again just before its call, so a component destroyed by an
        // earlier handler is passed over.
        for (const Ref<Component>& t : targets)
            if (Component* live = t.get()) send(*live);
    }
}

} // namespace tv
