#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace tv {

class Engine;
class GameObject;
class Transform;
struct Collision;
class Collider;
struct TimeState;

/// Which call points a component class overrides; only those are scheduled.
enum CallPoint : unsigned {
    kCallFixedUpdate = 1u << 0,
    kCallUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
};

/// A behaviour attached to a game object. Override only the call points you use; the engine
/// calls them in creation order within each phase. A component gets no calls while it is
/// disabled or its object is inactive in the hierarchy, and none before its Start.
class Component : public Object {
public:
    ~Component() override;

    virtual const TypeInfo& GetType() const = 0;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    const TimeState& time() const;

    bool enabled() const { return enabled_; }
    /// Enables or disables; OnEnable/OnDisable run when the effective state flips.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    /// Awake has run: false while a template is still setting the fields of a new copy.
    bool isAwake() const { return awoken_; }

    // Call points, in the order the engine may call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// The inverse-kinematics pass of an Animator on the same object, each time it updates,
    /// after its state has advanced: set its IK goals here (layer 0 for now).
    virtual void OnAnimatorIK(int layerIndex) {}

    // Timed sequences owned by this component. Starting runs the routine at once up to its
    // first wait. Several instances of one name may run; stopping a name stops them all.
    void StartSequence(Sequence sequence, std::string_view name = {});
    /// Starts a sequence declared by name in the type's reflection table.
    bool StartSequence(std::string_view name);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    int RunningSequenceCount(std::string_view name = {}) const;

    // Delayed and repeating calls of no-argument operations by name, on scaled time.
    void Invoke(std::string_view method, double delaySeconds);
    void InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds);
    void CancelInvoke(std::string_view method = {});
    bool IsInvoking(std::string_view method = {}) const;

    /// Calls an operation of the reflection table by name.
    bool Call(std::string_view method, const MethodArg& arg = {});

    // Lookups relative to this component's object.
    template <class T> Ref<T> GetComponent() const;
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T> Ref<T> GetComponentInParent() const;
    std::string_view tag() const;
    bool CompareTag(std::string_view tag) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend struct TreeBuilder;
    friend class ObjectTemplate;
    friend class SequenceScheduler;
    friend class InvokeScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledState_ = false;  // last OnEnable/OnDisable delivered
    bool destroyed_ = false;
    unsigned callPoints_ = 0;
};

/// `c` as a T, or null: through the type tables for a class that declares its own
/// (TV_COMPONENT), which costs a few pointer compares, otherwise through dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (requires { typename T::DeclaredType; }) {
        if constexpr (std::is_same_v<typename T::DeclaredType, T>)
            return c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

} // namespace tv

/// Declares the type information of a component class. Use inside the class body; pair it
/// with TV_DEFINE_COMPONENT(Type) in the class's source file, which builds the table from
/// the class's static `Reflect(TypeBuilder<Type>&)` when it has one.
#define TV_COMPONENT(Type, Base)                                            \
public:                                                                     \
    using BaseType = Base;                                                  \
    using DeclaredType = Type;                                              \
    static const ::tv::TypeInfo& StaticType();                              \
    const ::tv::TypeInfo& GetType() const override { return StaticType(); } \
                                                                            \
private:

#define TV_DEFINE_COMPONENT(Type)                                                      \
    const ::tv::TypeInfo& Type::StaticType() {                                         \
        static const ::tv::TypeInfo info = ::tv::TypeInfo::Make<Type, Type::BaseType>(#Type); \
        return info;                                                                   \
    }
