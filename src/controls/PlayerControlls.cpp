/*
 * Parses the gamepad action text, caches its Gameplay map and actions, and routes their
 * notifications to one receiver. The constructor fills member pointers that point into the asset
 * the wrapper owns, so they are valid only until Dispose destroys it. SetCallbacks subscribes the
 * receiver to every action found and keeps the subscription ids, which the next SetCallbacks call
 * uses to unsubscribe it. Calls that need the asset or map check for null first, so a failed parse
 * leaves an inert object.
 */
#include "controls/PlayerControlls.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionMap.h"

namespace tv {
namespace {

// Order matters: index i ties together this name, the slot in ActionSlots() and the entry in
// kHandlers. Index 2, for example, is "Steer", m_Gameplay_Steer and OnSteer. A new action needs an
// entry at the same index in all three, and the array sizes of 9 raised to match.
constexpr const char* kActionNames[] = {"Acceleration", "Brake",      "Steer",      "Camera",   "Nitro",
                                        "Ebrake",       "BackCamera", "CarRestart", "GamePause"};
constexpr InputActionPhase kPhases[] = {InputActionPhase::Started, InputActionPhase::Performed,
                                        InputActionPhase::Canceled};
using Handler = void (PlayerControlls::IGameplayActions::*)(const InputActionContext&);
constexpr Handler kHandlers[] = {
    &PlayerControlls::IGameplayActions::OnAcceleration, &PlayerControlls::IGameplayActions::OnBrake,
    &PlayerControlls::IGameplayActions::OnSteer,        &PlayerControlls::IGameplayActions::OnCamera,
    &PlayerControlls::IGameplayActions::OnNitro,        &PlayerControlls::IGameplayActions::OnEbrake,
    &PlayerControlls::IGameplayActions::OnBackCamera,   &PlayerControlls::IGameplayActions::OnCarRestart,
    &PlayerControlls::IGameplayActions::OnGamePause,
};

} // namespace

// Gives the action fields as member pointers, so lookup, subscription and clearing can loop over
// them by index while the class keeps named fields.
const std::array<PlayerControlls::ActionSlot, 9>& PlayerControlls::ActionSlots() {
    static const std::array<ActionSlot, 9> slots = {
        &PlayerControlls::m_Gameplay_Acceleration, &PlayerControlls::m_Gameplay_Brake,
        &PlayerControlls::m_Gameplay_Steer,        &PlayerControlls::m_Gameplay_Camera,
        &PlayerControlls::m_Gameplay_Nitro,        &PlayerControlls::m_Gameplay_Ebrake,
        &PlayerControlls::m_Gameplay_BackCamera,   &PlayerControlls::m_Gameplay_CarRestart,
        &PlayerControlls::m_Gameplay_GamePause,
    };
    return slots;
}

PlayerControlls::PlayerControlls(Input* input, std::string_view json) {
    asset_ = InputActionAsset::FromJson(json, "PlayerControlls (GamePadControll)");
    if (!asset_) return;
    if (input) input->Attach(*asset_);
    m_Gameplay = asset_->FindActionMap("Gameplay", false);
    // The asset is kept in this case, so bindings() and Contains() still work on whatever maps it
    // does have.
    if (!m_Gameplay) {
        Log::error("PlayerControlls: the action asset '" + asset_->name() + "' has no map \"Gameplay\"");
        return;
    }
    for (std::size_t i = 0; i < std::size(kActionNames); ++i) {
        InputAction* a = m_Gameplay->FindAction(kActionNames[i], false);
        if (!a)
            Log::error(std::string("PlayerControlls: the map \"Gameplay\" has no action \"") + kActionNames[i] + "\"");
        // Stored even when null: later loops skip the empty slot, and complete() reports it.
        this->*ActionSlots()[i] = a;
    }
}

PlayerControlls::~PlayerControlls() { Dispose(); }

bool PlayerControlls::complete() const {
    if (!asset_ || !m_Gameplay) return false;
    return std::all_of(ActionSlots().begin(), ActionSlots().end(), [this](ActionSlot s) { return this->*s != nullptr; });
}

std::vector<const InputBinding*> PlayerControlls::bindings() const {
    std::vector<const InputBinding*> out;
    if (!asset_) return out;
    for (const auto& map : asset_->maps())
        for (const InputBinding& b : map->bindings()) out.push_back(&b);
    return out;
}

InputAction* PlayerControlls::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    if (!asset_) return nullptr;
    return asset_->FindAction(actionNameOrId, throwIfNotFound);
}

bool PlayerControlls::Contains(const InputAction& action) const {
    if (!asset_) return false;
    for (const auto& map : asset_->maps())
        for (const auto& a : map->actions())
            if (a.get() == &action) return true;
    return false;
}

void PlayerControlls::Enable() {
    if (asset_) asset_->Enable();
}

void PlayerControlls::Disable() {
    if (asset_) asset_->Disable();
}

void PlayerControlls::Dispose() {
    if (!asset_) return;
    // Unsubscribing has to come first, because it calls RemoveCallback through the action
    // pointers, and those dangle once the asset is reset. The null asset also makes a second
    // Dispose, such as the destructor's, return at once.
    Gameplay().SetCallbacks(nullptr);
    asset_.reset();
    m_Gameplay = nullptr;
    for (ActionSlot s : ActionSlots()) this->*s = nullptr;
}

// ---- GameplayActions ----

void PlayerControlls::GameplayActions::Enable() const {
    if (InputActionMap* m = Get()) m->Enable();
}

void PlayerControlls::GameplayActions::Disable() const {
    if (InputActionMap* m = Get()) m->Disable();
}

bool PlayerControlls::GameplayActions::enabled() const {
    const InputActionMap* m = Get();
    return m && m->enabled();
}

void PlayerControlls::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
    PlayerControlls& w = *m_Wrapper;
    const auto& slots = ActionSlots();
    // The old receiver goes before the new one is added, so setting the same receiver twice does
    // not deliver a notification twice.
    if (w.m_GameplayActionsCallbackInterface) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            InputAction* a = w.*slots[i];
            for (InputAction::CallbackId& id : w.callbackIds_[i]) {
                if (a && id != 0) a->RemoveCallback(id);
                // Zero marks an empty subscription, so an id is never removed twice.
                id = 0;
            }
        }
    }
    w.m_GameplayActionsCallbackInterface = instance;
    if (!instance) return;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        InputAction* a = w.*slots[i];
        if (!a) continue;
        const Handler handler = kHandlers[i];
        // One subscription per phase, up to 9 * 3 = 27 in all. The lambda keeps the raw receiver
        // pointer, so the receiver must outlive its registration: call SetCallbacks(nullptr) or
        // Dispose before destroying it.
        for (std::size_t p = 0; p < std::size(kPhases); ++p)
            w.callbackIds_[i][p] =
                a->AddCallback(kPhases[p], [instance, handler](const InputActionContext& c) { (instance->*handler)(c); });
    }
}

} // namespace tv
