#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

/// Turns a row of track markers so that each one from the second on faces the marker
/// before it; the first keeps its scene rotation. Runs once, at the first frame.
class ResetPointsPositionRotation : public Component {
    TV_COMPONENT(ResetPointsPositionRotation, Component)
public:
    static void Reflect(TypeBuilder<ResetPointsPositionRotation>& b);

    /// The markers in track order (scene data); empty entries are reported and skipped.
    std::vector<Ref<GameObject>> transforms;

    void Start() override;
};

} // namespace tv
