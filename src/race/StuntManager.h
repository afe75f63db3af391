#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "race/Stunt.h"

namespace tv {

/// The scene's stunt configuration: scoring rates and the flip templates. When it starts it
/// publishes its values class-wide, where every car's StuntDetect reads them. One per scene;
/// the shared copies are cleared when a scene loads, so a scene without one
/// scores no drifts, jumps or flips.
class StuntManager : public Component {
    TV_COMPONENT(StuntManager, Component)
public:
    static void Reflect(TypeBuilder<StuntManager>& b);

    /// Drift points per m/s of sideways speed and per 0.01 s of game time, >= 0.
    float driftScoreRate = 0.f;
    /// Hold time of a drift after the sideways speed drops, hundredths of a second of game
    /// time, >= 0.
    float driftConnectDelay = 0.f;
    /// Jump points per metre plus per second of air time, >= 0.
    float jumpScoreRate = 0.f;
    /// The flip templates, in the order they are tried.
    std::vector<Stunt> stunts;

    /// Published copies of the fields above (same units) in one engine; set by Start,
    /// cleared when a scene loads.
    struct Shared {
        float driftScoreRate = 0.f;
        float driftConnectDelay = 0.f;
        float jumpScoreRate = 0.f;
        /// Templates with a usable turn angle and axis only; the others are reported.
        std::vector<Stunt> stunts;
    };
    static Shared& shared(Engine& engine);
    static float& driftScoreRateStatic(Engine& e) { return shared(e).driftScoreRate; }
    static float& driftConnectDelayStatic(Engine& e) { return shared(e).driftConnectDelay; }
    static float& jumpScoreRateStatic(Engine& e) { return shared(e).jumpScoreRate; }
    static std::vector<Stunt>& stuntsStatic(Engine& e) { return shared(e).stunts; }

    void Start() override;
};

} // namespace tv
