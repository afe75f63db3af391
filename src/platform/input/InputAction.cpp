/*
 * Turns the raw readings of bound controls into phase callbacks for one action. Update reduces the
 * sources to one value through Strongest and ReadSource, and then a small state machine, different
 * for each action type, decides which phases Fire reports. phase_, value_, lastReported_ and
 * armed_ are the state kept between frames; OnMapEnabled resets them and OnMapDisabled closes them
 * down. Callbacks run in the middle of these steps and may disable the map, so the state is
 * written before each Fire and checked again after a Started one.
 */
#include "platform/input/InputAction.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionMap.h"

namespace tv {
namespace {

// An absent part counts as 0, so a composite with one unresolved part still works through the
// others.
float Part(const std::optional<InputControl>& c, const Input& input) {
    return c ? c->Read(input).magnitude() : 0.f;
}

} // namespace

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expectedControlType, std::string processors, std::string interactions,
                         bool initialStateCheck)
    : map_(map), name_(std::move(name)), id_(std::move(id)), type_(type),
      expectedControlType_(std::move(expectedControlType)), processors_(std::move(processors)),
      interactions_(std::move(interactions)), initialStateCheck_(initialStateCheck) {}

std::string InputAction::fullName() const { return map_.name() + "/" + name_; }

bool InputAction::enabled() const { return map_.enabled(); }

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    for (const InputBinding& b : map_.bindings())
        if (b.action == name_ && !b.isPartOfComposite) out.push_back(&b);
    return out;
}

InputAction::CallbackId InputAction::AddCallback(InputActionPhase phase, Callback callback) {
    // Ids count up and are not reused, so a stale id can't remove a newer subscription.
    const CallbackId id = nextId_++;
    subscriptions_.push_back({id, phase, std::move(callback)});
    return id;
}

void InputAction::RemoveCallback(CallbackId id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

std::size_t InputAction::callbackCount(InputActionPhase phase) const {
    return static_cast<std::size_t>(
        std::count_if(subscriptions_.begin(), subscriptions_.end(), [phase](const Subscription& s) { return s.phase == phase; }));
}

void InputAction::OnMapEnabled() {
    phase_ = InputActionPhase::Waiting;
    value_ = lastReported_ = {};
    armed_ = true;
    // These actions keep the zero baseline set above, so a control already held differs from it in
    // the first Update and is reported then.
    const bool checkInitial = initialStateCheck_ || type_ == InputActionType::Value;
    if (checkInitial || !map_.input()) return;
    // What is already held when the map comes on is the baseline, not news.
    std::string control;
    value_ = lastReported_ = Strongest(*map_.input(), control);
    // A button held at 0.4 when the map comes on leaves armed_ false, since 0.4 is not below
    // 0.375.
    armed_ = value_.magnitude() < kReleasePoint;
}

void InputAction::OnMapDisabled() {
    // Read before phase_ is overwritten, because it decides whether a Canceled is owed.
    const bool underWay = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    phase_ = InputActionPhase::Disabled;
    // Zero keeps the vector or number shape of the last value, so a canceled handler gets the same
    // kind of argument as before.
    const InputValue zero{{0.f, 0.f}, value_.isVector};
    value_ = lastReported_ = zero;
    if (underWay) {
        const double time = map_.input() ? map_.input()->clock() : 0.0;
        Fire(InputActionPhase::Canceled, "", time);
    }
}

InputValue InputAction::ReadSource(const Source& s, const Input& input) const {
    if (s.compositeKind.empty()) return s.control ? s.control->Read(input) : InputValue{};
    // With positive at 0.25 and negative at 1, the axis reads -0.75; both fully held give 0.
    if (s.compositeKind == "1DAxis") return {{Part(s.positive, input) - Part(s.negative, input), 0.f}, false};
    Vector2 v{Part(s.right, input) - Part(s.left, input), Part(s.up, input) - Part(s.down, input)};
    // Each axis becomes -1, 0 or 1 separately, so a diagonal is (1, 1) with length about 1.41.
    if (s.mode == 2) v = {v.x > 0.f ? 1.f : v.x < 0.f ? -1.f : 0.f, v.y > 0.f ? 1.f : v.y < 0.f ? -1.f : 0.f};
    // The length test keeps normalize from dividing by zero when nothing is held or opposite parts
    // cancel out. In mode 1 a diagonal (1, 1) becomes about (0.71, 0.71).
    if (s.mode != 0 && glm::length(v) > 1e-6f) {
        if (s.mode == 1) v = glm::normalize(v);
    }
    return {v, true};
}

InputValue InputAction::Strongest(const Input& input, std::string& control) const {
    // The most actuated binding drives the action; ties go to the first.
    InputValue strongest;
    // Starting below zero lets the first source win even at rest, so the result has that source's
    // shape and control gets its path. With no sources, control stays as passed in and the value
    // is the default.
    float best = -1.f;
    for (const Source& s : sources_) {
        const InputValue v = ReadSource(s, input);
        if (v.magnitude() > best) {
            best = v.magnitude();
            strongest = v;
            control = map_.bindings()[s.bindingIndex].path;
        }
    }
    return strongest;
}

void InputAction::Update(const Input& input) {
    if (phase_ == InputActionPhase::Disabled) return;
    std::string control;
    const InputValue current = Strongest(input, control);
    // Stored before any Fire, which takes the reported value from value_.
    value_ = current;
    const double time = input.clock();
    const float m = current.magnitude();

    switch (type_) {
    case InputActionType::Button:
        if (!armed_) {
            // The frame that arms the button does nothing else; a press counts from the next
            // Update at the earliest.
            armed_ = m < kReleasePoint;
        } else if (phase_ == InputActionPhase::Waiting && m >= kPressPoint) {
            phase_ = InputActionPhase::Started;
            Fire(InputActionPhase::Started, control, time);
            // By then OnMapDisabled has already sent Canceled, and going on would overwrite the
            // Disabled phase with Performed.
            if (phase_ != InputActionPhase::Started) return;  // disabled from the callback
            phase_ = InputActionPhase::Performed;
            lastReported_ = current;
            // Readings of 0.6, 0.4 and 0.3 in successive frames give started and performed, then
            // nothing, then canceled: 0.4 lies between the two thresholds and keeps the button
            // down.
            Fire(InputActionPhase::Performed, control, time);
        } else if (phase_ == InputActionPhase::Performed && m < kReleasePoint) {
            phase_ = InputActionPhase::Waiting;
            lastReported_ = {};
            Fire(InputActionPhase::Canceled, control, time);
        }
        break;
    case InputActionType::Value:
        if (phase_ == InputActionPhase::Waiting) {
            if (m > 0.f) {
                phase_ = InputActionPhase::Started;
                Fire(InputActionPhase::Started, control, time);
                if (phase_ != InputActionPhase::Started) return;
                phase_ = InputActionPhase::Performed;
                lastReported_ = current;
                Fire(InputActionPhase::Performed, control, time);
            }
        } else if (m == 0.f) {
            // Only an exact zero ends a Value action; there is no threshold as for buttons.
            phase_ = InputActionPhase::Waiting;
            lastReported_ = current;
            Fire(InputActionPhase::Canceled, control, time);
        } else if (current != lastReported_) {
            lastReported_ = current;
            Fire(InputActionPhase::Performed, control, time);
        }
        break;
    case InputActionType::PassThrough:
        if (current != lastReported_ || (phase_ == InputActionPhase::Waiting && m > 0.f)) {
            // The phase stays Performed from here on, even at rest: a return to zero is reported
            // as one more Performed, and Canceled comes only from disabling.
            phase_ = InputActionPhase::Performed;
            lastReported_ = current;
            Fire(InputActionPhase::Performed, control, time);
        }
        break;
    }
}

void InputAction::Fire(InputActionPhase phase, const std::string& control, double time) {
    InputActionContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    ctx.value = phase == InputActionPhase::Canceled ? InputValue{{0.f, 0.f}, value_.isVector} : value_;
    ctx.control = control;
    ctx.time = time;
    // Callbacks may subscribe or unsubscribe; run the ones present when the phase began.
    std::vector<CallbackId> ids;
    for (const Subscription& s : subscriptions_)
        if (s.phase == phase) ids.push_back(s.id);
    for (CallbackId id : ids) {
        auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(), [id](const Subscription& s) { return s.id == id; });
        // An earlier callback in this round may have removed this one, so each id is looked up
        // again just before its call.
        if (it == subscriptions_.end()) continue;
        Callback cb = it->callback;  // a copy: the callback may remove itself
        // A std::exception from one callback is logged and the remaining ones still run.
        try {
            cb(ctx);
        } catch (const std::exception& e) {
            Log::error("input action '" + fullName() + "' callback failed: " + e.what());
        }
    }
}

} // namespace tv
