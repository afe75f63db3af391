#pragma once

namespace tv {

/// The screen orientation a race scene asks for; AutoRotation lets the device turn freely.
enum class ScreenRotation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// Which orientations the device may turn to on its own.
struct OrientationPermissions {
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = false;
    bool landscapeRight = false;

    /// Landscape left permits both landscape directions; landscape right only its own.
    static OrientationPermissions For(ScreenRotation rotation) {
        switch (rotation) {
        case ScreenRotation::Portrait: return {true, false, false, false};
        case ScreenRotation::PortraitUpsideDown: return {false, true, false, false};
        case ScreenRotation::LandscapeLeft: return {false, false, true, true};
        case ScreenRotation::LandscapeRight: return {false, false, false, true};
        case ScreenRotation::AutoRotation: return {true, true, true, true};
        }
        return {};
    }
    bool operator==(const OrientationPermissions&) const = default;
};

} // namespace tv
