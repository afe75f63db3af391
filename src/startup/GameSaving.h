#pragma once

#include "platform/core/Component.h"

namespace tv {

/// One control's operation: load the scene "City Level" by name. A project without that
/// scene logs it and stays where it is.
class GameSaving : public Component {
    TV_COMPONENT(GameSaving, Component)
public:
    static void Reflect(TypeBuilder<GameSaving>& b);
    static constexpr const char* kScene = "City Level";
    void Load();
};

} // namespace tv
