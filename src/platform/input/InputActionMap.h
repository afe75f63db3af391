#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"
#include "platform/input/InputBinding.h"

namespace tv {

class Input;
class InputActionAsset;

/// A named set of actions and their bindings, switched on and off together.
class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return asset_; }
    /// The input the asset reads, or null while it is attached to none.
    const Input* input() const;

    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    /// By name (case-insensitive) or id. A missing action is logged by name unless
    /// `logIfMissing` is false.
    InputAction* FindAction(std::string_view nameOrId, bool logIfMissing = true) const;

    void Enable();
    /// Cancels actions under way.
    void Disable();
    bool enabled() const { return enabled_; }

    // ---- used while the asset is built ----
    InputAction& AddAction(std::unique_ptr<InputAction> action);
    void AddBinding(InputBinding binding) { bindings_.push_back(std::move(binding)); }
    void Update(const Input& input);

private:
    InputActionAsset& asset_;
    std::string name_, id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
    bool enabled_ = false;
};

} // namespace tv
