#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/anim/AnimatorState.h"
#include "platform/anim/AnimatorTransition.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// IK goals of a humanoid model.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// Where the current state stands.
struct AnimatorStateInfo {
    std::string name;          ///< "" when the animator has no state
    float length = 0.f;        ///< seconds of one cycle at speed 1
    bool loop = true;
    /// Time in the state divided by its length (integer part = completed cycles); 0 for a
    /// state without length.
    float normalizedTime = 0.f;
};

/// Drives a model's animation state by parameters, in game time. The parameters, the
/// current state and its normalized time are kept here, so game code reads the same
/// values with or without a renderer; the skinning back-end only shows them.
///
/// Parameters are created by their first Set call; setting one with another type is an
/// error. Triggers stay set until a transition fires on them (or ResetTrigger /
/// ConsumeTrigger). The first state of `states` is entered at Start. Disabling the
/// component freezes it.
class Animator : public Component {
    TV_COMPONENT(Animator, Component)
public:
    static void Reflect(TypeBuilder<Animator>& b);

    /// Playback speed factor, >= 0 (1 = normal, 0 = frozen).
    float speed = 1.f;
    /// Advance on unscaled time (menus) instead of scaled game time.
    bool unscaledTime = false;
    /// The states; the first one is the default.
    std::vector<AnimatorState> states;
    /// Trigger-fired transitions, checked in order; at most one fires per frame.
    std::vector<AnimatorTransition> transitions;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    /// True while the trigger is set (does not consume it).
    bool GetTrigger(const std::string& name) const;
    /// Returns whether the trigger was set and clears it (for code that reacts to it
    /// itself instead of through a transition).
    bool ConsumeTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    /// Enters `stateName` at `normalizedTime` (0 = its start). An unknown name is
    /// reported and the state kept.
    void Play(const std::string& stateName, float normalizedTime = 0.f);
    const std::string& GetCurrentStateName() const;
    AnimatorStateInfo GetCurrentStateInfo() const;
    bool IsInState(const std::string& stateName) const;

    // IK targets, stored for the back-end. Weights 0..1 (clamped).
    void SetIKPosition(AvatarIKGoal goal, const Vector3& worldPosition);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& worldRotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;

    void Start() override;
    /// Advances the state, then runs the IK pass: OnAnimatorIK of the other enabled
    /// components on this object.
    void Update() override;

private:
    void Advance();
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0.f;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct IKGoal {
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        float positionWeight = 0.f;
        float rotationWeight = 0.f;
    };
    Parameter* Find(const std::string& name, AnimatorParameterType type, bool create, const char* op);
    const Parameter* Find(const std::string& name, AnimatorParameterType type, const char* op) const;
    int StateIndex(const std::string& name) const;
    void Enter(int index, float normalizedTime);
    void PlayByName(const std::string& stateName) { Play(stateName); }
    IKGoal* Goal(AvatarIKGoal goal);
    const IKGoal* Goal(AvatarIKGoal goal) const;

    std::vector<Parameter> parameters_;
    std::array<IKGoal, 4> ik_{};
    std::string currentName_;
    int current_ = -1;
    double stateTime_ = 0.0;
    int pendingTriggers_ = 0;
};

} // namespace tv
