#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"

namespace tv {

/// Photo mode's screen taps: a touch that lifts without moving on the right two thirds of
/// the screen hides the six photo-mode controls, or shows them again, so the picture is
/// clear. Also saves the picture on its photo button. Sits in the photo-mode UI.
class PhotoMode : public Component {
    TV_COMPONENT(PhotoMode, Component)
public:
    static void Reflect(TypeBuilder<PhotoMode>& b);

    /// Finger ids 0..9 are tracked; others are ignored.
    static constexpr int kFingers = 10;

    /// The six controls: back to the pause menu, and the orbit camera's move and reset.
    Ref<GameObject> backButton;
    Ref<GameObject> leftButton;
    Ref<GameObject> rightButton;
    Ref<GameObject> refreshButton;
    Ref<GameObject> topButton;
    Ref<GameObject> downButton;
    /// Game time each finger last touched down in the tap area, seconds.
    std::array<float, kFingers> timeTouchBegan{};
    /// Whether each finger has moved since it touched down.
    std::array<bool, kFingers> touchDidMove{};
    /// Longest touch that counts as a tap, game seconds (> 0). Photo mode runs time at a
    /// ten-thousandth, so in practice any touch that does not move is a tap.
    float tapTimeThreshold = 0.2f;
    /// Folder the photo button saves into ("" = the working folder).
    std::string photoFolder;

    /// Shows the six controls if the back control is hidden, else hides them.
    void ToggleControls();
    /// Saves the next frame without the photo-mode UI as a PNG.
    void takePhoto();
    /// True when x (pixels from the left) lies in the tap area of a screen `width` wide.
    static bool InTapArea(float x, int width) { return x > static_cast<float>(width / 3); }

    void Update() override;

private:
    std::string PhotoPath() const;
    Sequence HideForPhoto(std::string path);
};

} // namespace tv
