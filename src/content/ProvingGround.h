#pragma once

#include "content/ContentOptions.h"
#include "platform/core/Component.h"

namespace tv {

class Engine;

/// Keeps the scene's camera behind the player's car until the chase camera takes over.
class ProvingGroundView : public Component {
    TV_COMPONENT(ProvingGroundView, Component)
public:
    /// Metres behind and above the car.
    float distance = 9.f;
    float height = 3.5f;
    void LateUpdate() override;

private:
    Ref<GameObject> target_;
};

/// The test track of the car work: a large flat road, a mud patch (surface row 1), a grass
/// field (row 2), a ramp, a bumpy strip, a "Pop Tire" strip, the countdown texts and the
/// player's car on a spawn facing +Z.
class ProvingGround {
public:
    static constexpr const char* kSceneName = "ProvingGround";
    static void Build(Engine& engine, const ContentOptions& options);
};

} // namespace tv
