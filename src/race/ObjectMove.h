#pragma once

#include "platform/core/Component.h"

namespace tv {

/// Drifts its object slowly along world +Z (clouds, a blimp).
class ObjectMove : public Component {
    TV_COMPONENT(ObjectMove, Component)
public:
    static void Reflect(TypeBuilder<ObjectMove>& b);

    /// Speed along world +Z, metres per second (the name is the scenes').
    float timeToReachTarget = 0.05f;

    void Update() override;
};

} // namespace tv
