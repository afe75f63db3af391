#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace tv {

class AudioMixer;

/// Keeps the physics step proportional to the time scale and publishes the step-length
/// factors the force code scales by (class-wide).
class TimeMaster : public Component {
    TV_COMPONENT(TimeMaster, Component)
public:
    static void Reflect(TypeBuilder<TimeMaster>& b);

    /// Physics step length at creation, seconds (> 0).
    float initialFixedTime = 0.02f;
    /// Mixer whose "MasterPitch" follows the time scale (assigned in code; optional).
    std::shared_ptr<AudioMixer> masterMixer;
    /// Let the object go with its scene (otherwise it survives scene loads).
    bool destroyOnLoad = false;

    /// The step-length factors of one engine; back to 0 when a scene loads.
    struct Shared {
        /// 0.01 / initialFixedTime (0.5 for a 0.02 s step); 0 until a TimeMaster has stepped.
        float fixedTimeFactor = 0.f;
        /// 1 / fixedTimeFactor (2 for a 0.02 s step); 0 until a TimeMaster has stepped.
        float inverseFixedTimeFactor = 0.f;
    };
    static Shared& shared(Engine& engine);
    static float& fixedTimeFactor(Engine& e) { return shared(e).fixedTimeFactor; }
    static float& inverseFixedTimeFactor(Engine& e) { return shared(e).inverseFixedTimeFactor; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

} // namespace tv
