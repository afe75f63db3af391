#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

/// How the display is turned relative to the device's natural (portrait) orientation.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

/// Conversions from what windowing systems report into the engine's screen conventions:
/// pixels from the bottom-left corner with y up, and acceleration in g along the screen's
/// axes (x right, y up, z out of the screen towards the viewer).
class ScreenMapping {
public:
    /// A window position with y pointing down (top-left origin) into bottom-left pixels.
    /// `screenHeight` in pixels (> 0).
    static Vector2 FromTopLeftPixels(float x, float y, float screenHeight);
    /// A normalised touch position (0..1 each, y down) into bottom-left pixels.
    static Vector2 FromNormalisedTopLeft(float nx, float ny, float screenWidth, float screenHeight);
    /// A device accelerometer reading (m/s², the sensor's reaction force in the device's
    /// natural frame: lying face up reads +9.81 on z) into the reading the game uses: the
    /// direction of gravity in g along the screen's axes, so a device lying face up reads
    /// (0, 0, -1) and a landscape screen tilted to the right reads positive x.
    static Vector3 AccelerationOnScreen(const Vector3& deviceMetresPerSecond2, ScreenOrientation orientation);
};

} // namespace tv
