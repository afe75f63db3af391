/*
 * Forwards a component's requests to its game object and to the engine behind it, which keeps the
 * clock, the sequences and the delayed calls. Requests by name are looked up in the type's
 * reflection table, here or in the engine. Apart from SetEnabled, the methods here that need
 * gameObject_ use it unchecked, so the component must be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tv {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }
const TimeState& Component::time() const { return gameObject_->engine().time(); }
std::string_view Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A component without an object only stores the flag. Otherwise the engine is told first,
    // because RunStarts skips its pass while it sees no change in activity.
    if (gameObject_) {
        gameObject_->engine().NoteActivityChange();
        gameObject_->UpdateComponentEnableState(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::StartSequence(Sequence sequence, std::string_view name) {
    engine().StartSequence(*this, std::move(sequence), name);
}

bool Component::StartSequence(std::string_view name) {
    const TypeInfo* owner = nullptr;
    const SequenceInfo* info = GetType().FindSequence(name, &owner);
    if (!info) {
        Log::error(GetType().name() + " on '" + gameObject_->name + "': no sequence named '" +
                   std::string(name) + "'");
        return false;
    }
    // The entry may come from a base class. The lookup also returns the declaring type, and Cast
    // gives start a pointer of that type.
    engine().StartSequence(*this, info->start(owner->Cast(*this)), name);
    return true;
}

void Component::StopSequence(std::string_view name) { engine().StopSequences(*this, name, false); }
void Component::StopAllSequences() { engine().StopSequences(*this, {}, true); }
int Component::RunningSequenceCount(std::string_view name) const {
    return engine().CountSequences(*this, name);
}

void Component::Invoke(std::string_view method, double delaySeconds) {
    // A repeat of -1 marks a single call: RunInvokes repeats an entry only when its repeat is
    // above 0, and ScheduleInvoke refuses exactly 0.
    engine().ScheduleInvoke(*this, method, delaySeconds, -1.0);
}
void Component::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
    engine().ScheduleInvoke(*this, method, delaySeconds, repeatSeconds);
}
void Component::CancelInvoke(std::string_view method) { engine().CancelInvokes(*this, method); }
bool Component::IsInvoking(std::string_view method) const { return engine().HasInvoke(*this, method); }

bool Component::Call(std::string_view method, const MethodArg& arg) {
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = GetType().FindMethod(method, &owner);
    if (!m) {
        Log::error(GetType().name() + " on '" + gameObject_->name + "': no operation named '" +
                   std::string(method) + "'");
        return false;
    }
    return engine().Guard(GetType().name() + "." + std::string(method),
                          [&] { m->call(owner->Cast(*this), arg); });
}

} // namespace tv
