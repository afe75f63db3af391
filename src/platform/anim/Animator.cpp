/*
 * Runs a small state machine over named states and keeps the parameters and IK goals that other
 * code sets. Each Update first moves the state clock on, then takes at most one transition, either
 * by a set trigger or by a finished state's next, and then calls OnAnimatorIK on the object's
 * other active components. pendingTriggers_ counts the triggers now set, so the transition list is
 * searched only when one could fire. The current state is held both as an index and as a name,
 * which lets it be found again after the state list changes.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Animator)

namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "integer";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace

void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::PlayByName);
}

// A name belongs to one type, fixed by the setter that first creates it; using it as another type
// logs an error and gives null. Setters pass create as true, while ResetTrigger passes false so
// that clearing an unknown trigger adds nothing.
Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type, bool create,
                                    const char* op) {
    for (Parameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::error("Animator on '" + gameObject().name + "': " + op + " of parameter '" + name + "', which is a " +
                   TypeName(p.type));
        return nullptr;
    }
    if (!create) return nullptr;
    parameters_.push_back({name, type});
    // Callers use this pointer at once and do not keep it, since adding another parameter can move
    // the stored ones.
    return &parameters_.back();
}

// The reading half: it never creates a parameter, so asking for an unknown name leaves the list as
// it was.
const Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type,
                                          const char* op) const {
    for (const Parameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::error("Animator on '" + gameObject().name + "': " + op + " of parameter '" + name + "', which is a " +
                   TypeName(p.type));
        return nullptr;
    }
    return nullptr;  // never set: reads as the default
}

void Animator::SetTrigger(const std::string& name) {
    // Only the change from clear to set is counted. Setting a trigger twice still adds 1, which
    // keeps pendingTriggers_ equal to the number of set triggers.
    if (Parameter* p = Find(name, AnimatorParameterType::Trigger, true, "SetTrigger"); p && !p->b) {
        p->b = true;
        ++pendingTriggers_;
    }
}

void Animator::ResetTrigger(const std::string& name) {
    // The mirror of SetTrigger: a trigger already clear is not counted down again, so the count
    // cannot fall below zero.
    if (Parameter* p = Find(name, AnimatorParameterType::Trigger, false, "ResetTrigger"); p && p->b) {
        p->b = false;
        --pendingTriggers_;
    }
}

bool Animator::GetTrigger(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Trigger, "GetTrigger");
    return p && p->b;
}

bool Animator::ConsumeTrigger(const std::string& name) {
    const bool set = GetTrigger(name);
    if (set) ResetTrigger(name);
    return set;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Parameter* p = Find(name, AnimatorParameterType::Bool, true, "SetBool")) p->b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetFloat(const std::string& name, float value) {
    // NaN or infinity is refused before the lookup, so the old value stays and no parameter is
    // created.
    if (!std::isfinite(value)) {
        Log::error("Animator on '" + gameObject().name + "': SetFloat of '" + name + "' needs a finite value");
        return;
    }
    if (Parameter* p = Find(name, AnimatorParameterType::Float, true, "SetFloat")) p->f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Parameter* p = Find(name, AnimatorParameterType::Int, true, "SetInteger")) p->i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = Find(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
// Matches the name under whatever type it has, and logs nothing.
bool Animator::HasParameter(const std::string& name) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
}

// If two states share a name the first is found; -1 means that there is none.
int Animator::StateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index must be valid, as it is not checked here. Time is kept in seconds: 0.5 of a 2 s state
// starts at 1 s, and a state without length starts at 0.
void Animator::Enter(int index, float normalizedTime) {
    current_ = index;
    currentName_ = states[static_cast<std::size_t>(index)].name;
    const float length = states[static_cast<std::size_t>(index)].length;
    stateTime_ = length > 0.f ? static_cast<double>(normalizedTime) * length : 0.0;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    const int index = StateIndex(stateName);
    if (index < 0) {
        Log::error("Animator on '" + gameObject().name + "': Play of unknown state '" + stateName + "'");
        return;
    }
    // A non-finite start becomes 0 here and a negative one below; values above 1 are let through.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    Enter(index, std::max(0.f, normalizedTime));
}

const std::string& Animator::GetCurrentStateName() const { return currentName_; }

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return info;
    const AnimatorState& s = states[static_cast<std::size_t>(current_)];
    info.name = currentName_;
    info.length = s.length;
    info.loop = s.loop;
    // The clock is not wrapped for looping states, so this grows past 1: 5 s into a 2 s loop reads
    // 2.5.
    info.normalizedTime = s.length > 0.f ? static_cast<float>(stateTime_ / s.length) : 0.f;
    return info;
}

bool Animator::IsInState(const std::string& stateName) const { return current_ >= 0 && currentName_ == stateName; }

void Animator::Start() {
    // A state chosen by Play before Start is kept.
    if (current_ < 0 && !states.empty()) Enter(0, 0.f);
}

void Animator::Update() {
    // Goes first so that the IK handlers see this frame's state, not the last one's.
    Advance();
    // By index, so a component added meanwhile does not upset the walk; a failing one is
    // caught and reported like any other call point.
    const auto& components = gameObject().components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c == this || !c->isActiveAndEnabled()) continue;
        engine().Guard("OnAnimatorIK", [&] { c->OnAnimatorIK(0); });
    }
}

void Animator::Advance() {
    // The range test comes first, so the name comparison cannot read past a shortened list. A
    // state found under a new index keeps its elapsed time; one that is gone is replaced by state
    // 0 from its start.
    if (current_ >= static_cast<int>(states.size()) || (current_ >= 0 && states[static_cast<std::size_t>(current_)].name != currentName_)) {
        // The state list was rewritten under us: find the state again by name.
        current_ = StateIndex(currentName_);
        if (current_ < 0 && !states.empty()) Enter(0, 0.f);
    }
    // Still no state: either the list is empty and there is nothing to run, or states were added
    // after Start and the first is entered now.
    if (current_ < 0) {
        if (states.empty()) return;
        Enter(0, 0.f);
    }
    const TimeState& t = engine().time();
    // A negative speed counts as 0, so the clock can stop but not run backwards.
    const double dt = (unscaledTime ? t.unscaledDeltaTime : t.deltaTime) * std::max(0.f, speed);
    stateTime_ += dt;

    if (pendingTriggers_ > 0) {
        // List order is priority: the first transition that fits wins. An empty from fits each
        // state.
        for (const AnimatorTransition& tr : transitions) {
            if (!tr.from.empty() && tr.from != currentName_) continue;
            if (!GetTrigger(tr.trigger)) continue;
            const int target = StateIndex(tr.to);
            if (target < 0) {
                Log::error("Animator on '" + gameObject().name + "': transition on '" + tr.trigger +
                           "' leads to unknown state '" + tr.to + "'");
                // The trigger stays set, so a later transition in the list may still use it.
                continue;
            }
            ResetTrigger(tr.trigger);
            Enter(target, 0.f);
            // Leaves at once: a trigger beats the end of the state in the same update, and no
            // second transition can follow.
            return;
        }
    }

    const AnimatorState& s = states[static_cast<std::size_t>(current_)];
    // A looping state or one with zero length never ends by itself. Otherwise a 1 s state whose
    // clock reaches 1.02 s moves to next, which starts at 0; the extra 0.02 s is not carried over.
    // If next is unknown, the state simply stays current.
    if (!s.loop && s.length > 0.f && stateTime_ >= s.length && !s.next.empty()) {
        const int next = StateIndex(s.next);
        if (next >= 0) {
            Enter(next, 0.f);
        } else {
            Log::error("Animator on '" + gameObject().name + "': state '" + s.name + "' ends into unknown state '" +
                       s.next + "'");
        }
    }
}

Animator::IKGoal* Animator::Goal(AvatarIKGoal goal) {
    const auto i = static_cast<std::size_t>(goal);
    // A negative enum value turns into a huge index in the cast, so this one comparison covers
    // both ends. The const overload makes the same check without logging.
    if (i >= ik_.size()) {
        Log::error("Animator on '" + gameObject().name + "': unknown IK goal " + std::to_string(i));
        return nullptr;
    }
    return &ik_[i];
}
const Animator::IKGoal* Animator::Goal(AvatarIKGoal goal) const {
    const auto i = static_cast<std::size_t>(goal);
    return i < ik_.size() ? &ik_[i] : nullptr;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& p) {
    if (IKGoal* g = Goal(goal)) g->position = p;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& q) {
    if (IKGoal* g = Goal(goal)) g->rotation = q;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    // The finite test is needed because clamp lets NaN through. NaN and infinity give 0, while 1.5
    // gives 1.
    if (IKGoal* g = Goal(goal)) g->positionWeight = std::isfinite(w) ? std::clamp(w, 0.f, 1.f) : 0.f;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    if (IKGoal* g = Goal(goal)) g->rotationWeight = std::isfinite(w) ? std::clamp(w, 0.f, 1.f) : 0.f;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    // For an unknown goal the getters return neutral values: the zero vector, the identity
    // rotation or weight 0.
    return g ? g->position : Vector3(0.f);
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->rotation : kQuatIdentity;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->positionWeight : 0.f;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    const IKGoal* g = Goal(goal);
    return g ? g->rotationWeight : 0.f;
}

} // namespace tv
