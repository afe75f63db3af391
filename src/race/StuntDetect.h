#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "race/Stunt.h"

namespace tv {

class Rigidbody;
class Transform;
class VehicleParent;

/// Watches one car (it sits next to the car's VehicleParent) at every physics step and
/// scores its drifts, jumps and flips with the rates of the scene's StuntManager. It adds to
/// the car's `score`, to the game-wide drift and jump totals the finish screen shows, and
/// keeps `stuntString`, the text of the stunt in progress. Detection starts 3 s of game time
/// after the detector starts.
class StuntDetect : public Component {
    TV_COMPONENT(StuntDetect, Component)
public:
    static void Reflect(TypeBuilder<StuntDetect>& b);

    /// Game seconds from the start until detection begins.
    static constexpr double kAcceptDelay = 3.0;
    /// Sideways speed a drift must exceed, m/s.
    static constexpr float kDriftSpeed = 5.f;
    /// Drift and jump lengths above which their texts appear, metres.
    static constexpr float kDriftTextDistance = 10.f;
    static constexpr float kJumpTextDistance = 5.f;

    /// The car, cached when the detector starts.
    Transform* tr = nullptr;
    Ref<Rigidbody> rb;
    Ref<VehicleParent> vp;

    /// Running stunt score of this car, points >= 0; never reset while the detector lives.
    float score = 0.f;
    /// Active copies of the flip templates during the current flight.
    std::vector<Stunt> stunts;
    /// Active copies that completed at least one turn this flight, in order of completion;
    /// each follows its active copy's progress until a crash empties `stunts`.
    std::vector<Stunt> doneStunts;
    /// A drift is in progress.
    bool drifting = false;
    /// Distance covered in the current drift, metres.
    float driftDist = 0.f;
    /// Points of the current drift, not banked yet.
    float driftScore = 0.f;
    /// Remaining hold of the current drift, hundredths of a second of game time, >= 0.
    float endDriftTime = 0.f;
    /// Straight-line distance from the take-off point, metres.
    float jumpDist = 0.f;
    /// Air time of the current jump, seconds.
    float jumpTime = 0.f;
    /// Car position at the last physics step with a wheel on the ground, world metres.
    Vector3 jumpStart{0.f, 0.f, 0.f};
    /// Switches for the three detectors.
    bool detectDrift = true;
    bool detectJump = true;
    bool detectFlips = true;
    /// Partial texts: "Drift: 12 m", "Jump: 30 m", "Roll + Flip x2".
    std::string driftString;
    std::string jumpString;
    std::string flipString;
    /// The combined text: "Crashed" while the car is crashing, else drift, jump and flip
    /// texts (" + " between the jump and flip texts when both are there).
    std::string stuntString;
    /// Detection is on (set kAcceptDelay after the start).
    bool canDetect = false;

    /// Totals of drift and jump metres, added by every car's detector of one engine; zeroed
    /// when a scene loads, so each race counts its own.
    struct Shared {
        int drift = 0;
        int jump = 0;
    };
    static int& drift(Engine& engine);
    static int& jump(Engine& engine);

    void Start() override;
    void FixedUpdate() override;

private:
    Sequence AcceptDetect();
    void DetectDrift(const VehicleParent& car, float timeScale, float stepFactor, float stepLength);
    void DetectJump(const VehicleParent& car, float stepLength);
    void DetectFlips(const VehicleParent& car, const Rigidbody& body, float stepLength);
    void DropDrift();
    void DropJump();
    void DropFlips();
    void StartAfresh(const Vector3& position);
    void UpdateFlipString();
    bool IsDone(std::size_t activeIndex) const;

    /// For each entry of doneStunts, the index of its active copy in `stunts`; -1 once
    /// `stunts` was emptied under it.
    std::vector<int> doneSource_;
    bool missingCarReported_ = false;
    /// The body's put-down count at the last step: a change means the car was put down.
    std::uint32_t seenPutDowns_ = 0;
};

} // namespace tv
