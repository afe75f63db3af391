#pragma once

#include "platform/core/Component.h"

namespace tv {

class Engine;

/// Spins its object and counts calls; the scene built around it exercises the frame loop,
/// physics-step hook and sequences in headless runs until the game's scenes arrive.
class Spinner : public Component {
    TV_COMPONENT(Spinner, Component)
public:
    /// Degrees per second about +Y.
    float degreesPerSecond = 90.f;
    /// Calls seen so far (for the summary).
    long long fixedCalls = 0;
    long long frameCalls = 0;

    void FixedUpdate() override;
    void Update() override;
    static void Reflect(TypeBuilder<Spinner>& t);
};

/// The small scene that headless runs use for now: a few spinning objects.
void BuildTestScene(Engine& engine);

} // namespace tv
