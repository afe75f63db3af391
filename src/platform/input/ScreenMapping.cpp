#include "platform/input/ScreenMapping.h"

namespace tv {
namespace {
constexpr float kStandardGravity = 9.80665f;
}

Vector2 ScreenMapping::FromTopLeftPixels(float x, float y, float screenHeight) {
    return {x, screenHeight - y};
}

Vector2 ScreenMapping::FromNormalisedTopLeft(float nx, float ny, float screenWidth, float screenHeight) {
    return {nx * screenWidth, (1.f - ny) * screenHeight};
}

Vector3 ScreenMapping::AccelerationOnScreen(const Vector3& d, ScreenOrientation orientation) {
    // The sensor reports the push that holds the device up; gravity points the other way.
    const Vector3 g = -d / kStandardGravity;
    switch (orientation) {
    case ScreenOrientation::Portrait: return g;
    case ScreenOrientation::PortraitUpsideDown: return {-g.x, -g.y, g.z};
    // Turned a quarter anticlockwise: the device's top edge is now the screen's left.
    case ScreenOrientation::LandscapeLeft: return {-g.y, g.x, g.z};
    case ScreenOrientation::LandscapeRight: return {g.y, -g.x, g.z};
    }
    return g;
}

} // namespace tv
