#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsMaterial.h"

namespace tv {

/// What a GlobalControl publishes to its engine at its first frame; these defaults hold in
/// an engine (and after each scene load) until one has.
struct GlobalControlShared {
    /// Layers wheels cast against (bit mask over the 32 layers).
    std::uint32_t wheelCastMask = 0xFFFFFFFFu;
    /// Layers counted as ground by the assists (bit mask).
    std::uint32_t groundMask = 0xFFFFFFFFu;
    /// Layers whose collisions damage a car (bit mask).
    std::uint32_t damageMask = 0xFFFFFFFFu;
    /// Index of the layer "Ignore Wheel Cast".
    int ignoreWheelCastLayer = Layers::kIgnoreWheelCast;
    /// Material given to rim and hard colliders (friction 0 with a minimum combine).
    PhysicsMaterial frictionlessMat{0.f, 0.f, 0.f, PhysicsCombine::Minimum, PhysicsCombine::Minimum};
    /// Unit world up: against gravity, or +Y without gravity (set each physics step).
    Vector3 worldUpDir{0.f, 1.f, 0.f};
    /// Segments in a tire-mark strip, >= 2.
    int tireMarkLength = 20;
    /// Gap between tire-mark segments, metres.
    float tireMarkGap = 0.1f;
    /// Height of tire marks above the ground, metres.
    float tireMarkHeight = 0.02f;
    /// Fade time of tire marks, seconds.
    float tireFadeTime = 4.f;
};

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
    /// Published as GlobalControlShared (same meaning and units); the defaults are the same.
    std::uint32_t wheelCastMask = GlobalControlShared{}.wheelCastMask;
    std::uint32_t groundMask = GlobalControlShared{}.groundMask;
    std::uint32_t damageMask = GlobalControlShared{}.damageMask;
    PhysicsMaterial frictionlessMat = GlobalControlShared{}.frictionlessMat;
    int tireMarkLength = GlobalControlShared{}.tireMarkLength;
    float tireMarkGap = GlobalControlShared{}.tireMarkGap;
    float tireMarkHeight = GlobalControlShared{}.tireMarkHeight;
    float tireFadeTime = GlobalControlShared{}.tireFadeTime;

    /// The class-wide values of `engine`, by their published names.
    static GlobalControlShared& shared(Engine& engine);
    static std::uint32_t& wheelCastMaskStatic(Engine& e) { return shared(e).wheelCastMask; }
    static std::uint32_t& groundMaskStatic(Engine& e) { return shared(e).groundMask; }
    static std::uint32_t& damageMaskStatic(Engine& e) { return shared(e).damageMask; }
    static int& ignoreWheelCastLayer(Engine& e) { return shared(e).ignoreWheelCastLayer; }
    static PhysicsMaterial& frictionlessMatStatic(Engine& e) { return shared(e).frictionlessMat; }
    static Vector3& worldUpDir(Engine& e) { return shared(e).worldUpDir; }
    static int& tireMarkLengthStatic(Engine& e) { return shared(e).tireMarkLength; }
    static float& tireMarkGapStatic(Engine& e) { return shared(e).tireMarkGap; }
    static float& tireMarkHeightStatic(Engine& e) { return shared(e).tireMarkHeight; }
    static float& tireFadeTimeStatic(Engine& e) { return shared(e).tireFadeTime; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

} // namespace tv
