/*
 * Switches a group of actions on and off together and passes each frame's update to them in order.
 * enabled_ is the single switch: the actions ask the map for it, and repeated calls to Enable or
 * Disable do nothing.
 */
#include "platform/input/InputActionMap.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/TextCompare.h"
#include "platform/input/InputActionAsset.h"

namespace tv {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

const Input* InputActionMap::input() const { return asset_.input(); }

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool logIfMissing) const {
    for (const auto& a : actions_)
        if (EqualsIgnoringCase(a->name(), nameOrId) || (!a->id().empty() && a->id() == nameOrId)) return a.get();
    if (logIfMissing)
        Log::error("input actions '" + asset_.name() + "': no action '" + std::string(nameOrId) + "' in map '" +
                   name_ + "'");
    return nullptr;
}

void InputActionMap::Enable() {
    if (enabled_) return;
    enabled_ = true;
    for (auto& a : actions_) a->OnMapEnabled();
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    // Cleared before the actions are told, so a Canceled callback that calls Disable again returns
    // at once.
    enabled_ = false;
    for (auto& a : actions_) a->OnMapDisabled();
}

InputAction& InputActionMap::AddAction(std::unique_ptr<InputAction> action) {
    actions_.push_back(std::move(action));
    // The action lives on the heap, so this reference stays valid when the vector grows.
    return *actions_.back();
}

void InputActionMap::Update(const Input& input) {
    // A callback may switch the map off; the rest of the actions then stay quiet.
    for (std::size_t i = 0; i < actions_.size() && enabled_; ++i) actions_[i]->Update(input);
}

} // namespace tv
