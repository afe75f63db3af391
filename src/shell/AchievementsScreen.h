#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Text;

/// The achievements overlay: each time it opens, one row per achievement of the game
/// services (title, description, and "locked" or the day it was unlocked).
class AchievementsScreen : public Component {
    TV_COMPONENT(AchievementsScreen, Component)
public:
    static void Reflect(TypeBuilder<AchievementsScreen>& b);

    /// One text per achievement, in the configuration's order.
    std::vector<Ref<Text>> rows;

    /// Bound to BACK (and Esc): hides the overlay.
    void close();

    void OnEnable() override;
};

} // namespace tv
