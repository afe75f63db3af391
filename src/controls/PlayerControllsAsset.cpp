#include "controls/PlayerControlls.h"

// Generated from assets/input/GamePadControll.json when the build is configured.
#include "controls/GamePadControllText.h"

namespace tv {

// The gamepad action asset as the game ships it: the text of assets/input/GamePadControll.json,
// built in so the controls work before any file is found.
std::string_view PlayerControlls::AssetJson() { return kGamePadControllText; }

} // namespace tv
