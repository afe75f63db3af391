#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"
#include "platform/input/InputActionContext.h"

namespace tv {

class Input;
class InputActionAsset;
class InputActionMap;
struct InputBinding;

/// Typed wrapper around the game's gamepad action asset "GamePadControll": one map,
/// "Gameplay", with nine Value actions and one gamepad binding each. The map starts
/// disabled; the owner enables it. The actions are looked up once at construction.
class PlayerControlls {
public:
    /// Receives every phase (started, performed, canceled) of each Gameplay action; the
    /// context tells the phases apart.
    class IGameplayActions {
    public:
        virtual ~IGameplayActions() = default;
        virtual void OnAcceleration(const InputActionContext& context) = 0;
        virtual void OnBrake(const InputActionContext& context) = 0;
        virtual void OnSteer(const InputActionContext& context) = 0;
        virtual void OnCamera(const InputActionContext& context) = 0;
        virtual void OnNitro(const InputActionContext& context) = 0;
        virtual void OnEbrake(const InputActionContext& context) = 0;
        virtual void OnBackCamera(const InputActionContext& context) = 0;
        virtual void OnCarRestart(const InputActionContext& context) = 0;
        virtual void OnGamePause(const InputActionContext& context) = 0;
    };

    /// A view of the Gameplay map through its wrapper; cheap to copy, valid while the
    /// wrapper lives.
    class GameplayActions {
    public:
        explicit GameplayActions(PlayerControlls& wrapper) : m_Wrapper(&wrapper) {}

        InputAction* Acceleration() const { return m_Wrapper->m_Gameplay_Acceleration; }
        InputAction* Brake() const { return m_Wrapper->m_Gameplay_Brake; }
        InputAction* Steer() const { return m_Wrapper->m_Gameplay_Steer; }
        InputAction* Camera() const { return m_Wrapper->m_Gameplay_Camera; }
        InputAction* Nitro() const { return m_Wrapper->m_Gameplay_Nitro; }
        InputAction* Ebrake() const { return m_Wrapper->m_Gameplay_Ebrake; }
        InputAction* BackCamera() const { return m_Wrapper->m_Gameplay_BackCamera; }
        InputAction* CarRestart() const { return m_Wrapper->m_Gameplay_CarRestart; }
        InputAction* GamePause() const { return m_Wrapper->m_Gameplay_GamePause; }

        /// The map itself (null only if the asset text lacked it).
        InputActionMap* Get() const { return m_Wrapper->m_Gameplay; }
        operator InputActionMap*() const { return Get(); }  // NOLINT: implicit, like the map
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        /// Moves every action's started, performed and canceled notifications from the
        /// current receiver to `instance` (none: just removes them).
        void SetCallbacks(IGameplayActions* instance) const;

    private:
        PlayerControlls* m_Wrapper;
    };

    /// The embedded asset text.
    static std::string_view AssetJson();

    /// Parses `json` (the embedded asset by default) and looks up the map and its nine
    /// actions. With `input` given the asset follows that input's devices. A missing map or
    /// action is logged by name and leaves that lookup null; the embedded text has them all.
    explicit PlayerControlls(Input* input = nullptr, std::string_view json = AssetJson());
    ~PlayerControlls();
    PlayerControlls(const PlayerControlls&) = delete;
    PlayerControlls& operator=(const PlayerControlls&) = delete;

    /// The parsed asset; null after Dispose or a parse failure.
    InputActionAsset* asset() const { return asset_.get(); }
    GameplayActions Gameplay() { return GameplayActions(*this); }
    /// True when the text parsed and the map and all nine actions were found.
    bool complete() const;

    // Forwarded to the asset (safe no-ops after Dispose).
    std::vector<const InputBinding*> bindings() const;
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    bool Contains(const InputAction& action) const;
    void Enable();
    void Disable();
    /// Destroys the parsed asset; the wrapper is not used afterwards.
    void Dispose();

private:
    friend class GameplayActions;
    using ActionSlot = InputAction* PlayerControlls::*;
    static const std::array<ActionSlot, 9>& ActionSlots();

    std::unique_ptr<InputActionAsset> asset_;
    InputActionMap* m_Gameplay = nullptr;
    IGameplayActions* m_GameplayActionsCallbackInterface = nullptr;
    InputAction* m_Gameplay_Acceleration = nullptr;
    InputAction* m_Gameplay_Brake = nullptr;
    InputAction* m_Gameplay_Steer = nullptr;
    InputAction* m_Gameplay_Camera = nullptr;
    InputAction* m_Gameplay_Nitro = nullptr;
    InputAction* m_Gameplay_Ebrake = nullptr;
    InputAction* m_Gameplay_BackCamera = nullptr;
    InputAction* m_Gameplay_CarRestart = nullptr;
    InputAction* m_Gameplay_GamePause = nullptr;
    /// Subscription ids of the registered receiver: per action, started/performed/canceled.
    std::array<std::array<InputAction::CallbackId, 3>, 9> callbackIds_{};
};

} // namespace tv
