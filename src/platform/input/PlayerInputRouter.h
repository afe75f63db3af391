#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/input/InputAction.h"

namespace tv {

class Component;
class GameObject;
class InputActionAsset;

/// Delivers the value changes of actions to handlers by name: the handler of action
/// "Steer" is the operation "OnSteer" of the target's reflection table, called with the
/// action's value (a float, or a Vector2 for stick-like controls). A change is a performed
/// phase, and for Value and PassThrough actions also the cancel back to rest (so a released
/// stick reports zero); a Button's release is not a value change. Targets without the
/// handler are skipped quietly, as are destroyed, disabled or inactive targets.
class PlayerInputRouter {
public:
    PlayerInputRouter() = default;
    ~PlayerInputRouter();
    PlayerInputRouter(PlayerInputRouter&&) noexcept = default;
    PlayerInputRouter& operator=(PlayerInputRouter&&) noexcept;
    PlayerInputRouter(const PlayerInputRouter&) = delete;
    PlayerInputRouter& operator=(const PlayerInputRouter&) = delete;

    /// Routes every action of the map to `target`. A missing map is logged by name and
    /// routes nothing (returns false).
    bool Route(InputActionAsset& asset, std::string_view mapName, Component& target);
    /// Routes the named actions only; each missing one is logged by name (returns false if
    /// any is missing, the found ones are still routed).
    bool Route(InputActionAsset& asset, std::string_view mapName, const std::vector<std::string>& actionNames,
               Component& target);
    /// Routes every action of the map to each component of `target` that has the handler.
    bool Route(InputActionAsset& asset, std::string_view mapName, GameObject& target);

    /// Drops every route.
    void Clear();
    std::size_t routeCount() const { return routes_.size(); }

    /// "On" + the action's name.
    static std::string HandlerName(std::string_view actionName) { return "On" + std::string(actionName); }

private:
    struct RouteEntry {
        std::weak_ptr<const bool> assetAlive;
        InputAction* action = nullptr;
        InputAction::CallbackId performed = 0, canceled = 0;
    };
    void Add(InputActionAsset& asset, InputAction& action, Ref<Component> component, Ref<GameObject> object);
    static void Deliver(const InputActionContext& ctx, const std::string& handler, const Ref<Component>& component,
                        const Ref<GameObject>& object);
    std::vector<RouteEntry> routes_;
};

} // namespace tv
