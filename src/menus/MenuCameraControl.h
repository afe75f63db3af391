#pragma once

namespace tv {

/// What the menu pages need of the menu's orbit camera, which the controls provide: to
/// take up its place for the page the settings name when a page opens.
class MenuCameraControl {
public:
    virtual ~MenuCameraControl() = default;
    virtual void setCameraFromSettings() = 0;
};

} // namespace tv
