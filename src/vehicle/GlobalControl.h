#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsMaterial.h"

namespace tv {

/// Scene-wide vehicle settings, published class-wide at the first frame: the layers wheels
/// cast against, ground and damage layers, the rim material, tire-mark sizes, and each step
/// the world up direction.
class GlobalControl : public Component {
    TV_COMPONENT(GlobalControl, Component)
public:
    static void Reflect(TypeBuilder<GlobalControl>& b);

    /// Allow the legacy "Restart" button to reload the scene.
    bool quickRestart = true;
    /// Physics step length captured at the first frame, seconds.
    float initialFixedTime = 0.02f;
    /// Layers wheels cast against (bit mask over the 32 layers).
    std::uint32_t wheelCastMask = 0xFFFFFFFFu;
    /// Layers counted as ground by the assists (bit mask).
    std::uint32_t groundMask = 0xFFFFFFFFu;
    /// Layers whose collisions damage a car (bit mask).
    std::uint32_t damageMask = 0xFFFFFFFFu;
    /// Material given to rim and hard colliders (friction 0 with a minimum combine).
    PhysicsMaterial frictionlessMat{0.f, 0.f, 0.f, PhysicsCombine::Minimum, PhysicsCombine::Minimum};
    /// Segments in a tire-mark strip, >= 2.
    int tireMarkLength = 20;
    /// Gap between tire-mark segments, metres.
    float tireMarkGap = 0.1f;
    /// Height of tire marks above the ground, metres.
    float tireMarkHeight = 0.02f;
    /// Fade time of tire marks, seconds.
    float tireFadeTime = 4.f;

    static std::uint32_t wheelCastMaskStatic;
    static std::uint32_t groundMaskStatic;
    static std::uint32_t damageMaskStatic;
    /// Index of the layer "Ignore Wheel Cast".
    static int ignoreWheelCastLayer;
    static PhysicsMaterial frictionlessMatStatic;
    /// Unit world up: against gravity, or +Y without gravity.
    static Vector3 worldUpDir;
    static int tireMarkLengthStatic;
    static float tireMarkGapStatic;
    static float tireMarkHeightStatic;
    static float tireFadeTimeStatic;
    /// Back to the values before any GlobalControl ran (new engine, tests).
    static void ResetShared();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

} // namespace tv
