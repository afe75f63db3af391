#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace tv {

/// A fixed-delay hop: 2 s after it starts, the scene with build index 1 loads (not in the
/// background).
class LoadGame : public Component {
    TV_COMPONENT(LoadGame, Component)
public:
    static void Reflect(TypeBuilder<LoadGame>& b);

    /// Game seconds before the hop.
    static constexpr double kDelay = 2.0;
    static constexpr int kTarget = 1;

    void Start() override;

private:
    Sequence hop();
};

} // namespace tv
