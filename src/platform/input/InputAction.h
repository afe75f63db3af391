#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputActionContext.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputControl.h"

namespace tv {

class Input;
class InputActionMap;

/// One action of a map: a name, a type, and the bindings that feed it. While its map is
/// enabled, every input frame reads the bound controls (the one actuated most wins) and
/// reports phases to the callbacks:
/// - Button: started then performed when pressed past 0.5, canceled when it falls below
///   0.375 (three quarters of the press point, so a trigger held near 0.5 does not chatter).
/// - Value: started then performed when it leaves rest, performed on every change,
///   canceled when it returns to rest.
/// - PassThrough: performed on every change, rest included.
/// Disabling the map cancels an action that is under way. An action checks the controls'
/// current state in the first frame after it is enabled if it is a Value action or
/// `initialStateCheck` is set; otherwise what is held at Enable() (as far as the attached
/// input knows) is the baseline, and a held button must be let go before it counts.
class InputAction {
public:
    using Callback = std::function<void(const InputActionContext&)>;
    using CallbackId = std::uint64_t;
    static constexpr float kPressPoint = 0.5f;
    static constexpr float kReleasePoint = 0.375f;

    InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                std::string expectedControlType, std::string processors, std::string interactions,
                bool initialStateCheck);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& processors() const { return processors_; }
    const std::string& interactions() const { return interactions_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return map_; }
    /// "Map/Action".
    std::string fullName() const;

    bool enabled() const;
    InputActionPhase phase() const { return phase_; }
    /// The current value (0 / zero vector at rest or while disabled). float of a vector
    /// action gives its length; Vector2 of a number gives (number, 0).
    template <class T> T ReadValue() const {
        InputActionContext c;
        c.value = value_;
        return c.ReadValue<T>();
    }
    InputValue value() const { return value_; }
    bool IsPressed() const { return value_.magnitude() >= kPressPoint; }
    /// The bindings of the map that name this action, in asset order.
    std::vector<const InputBinding*> bindings() const;

    /// Subscribes to one phase (Started, Performed or Canceled).
    CallbackId AddCallback(InputActionPhase phase, Callback callback);
    void RemoveCallback(CallbackId id);
    std::size_t callbackCount(InputActionPhase phase) const;

    // ---- used by the map ----
    struct Source {
        /// Plain binding: the control. Composite: the parts, by role.
        std::optional<InputControl> control;
        std::string compositeKind;  // "" for a plain binding; "2DVector" or "1DAxis"
        int mode = 1;               // 2DVector: 0 analog, 1 digital normalised, 2 digital
        std::optional<InputControl> up, down, left, right, negative, positive;
        std::size_t bindingIndex = 0;
    };
    void AddSource(Source source) { sources_.push_back(std::move(source)); }
    void OnMapEnabled();
    void OnMapDisabled();
    void Update(const Input& input);

private:
    struct Subscription {
        CallbackId id;
        InputActionPhase phase;
        Callback callback;
    };
    InputValue ReadSource(const Source& s, const Input& input) const;
    InputValue Strongest(const Input& input, std::string& control) const;
    void Fire(InputActionPhase phase, const std::string& control, double time);

    InputActionMap& map_;
    std::string name_, id_;
    InputActionType type_;
    std::string expectedControlType_, processors_, interactions_;
    bool initialStateCheck_ = false;
    std::vector<Source> sources_;
    std::vector<Subscription> subscriptions_;
    CallbackId nextId_ = 1;

    InputActionPhase phase_ = InputActionPhase::Disabled;
    InputValue value_;
    InputValue lastReported_;
    bool armed_ = true;  // a Button held since enabling must be let go first
};

} // namespace tv
