#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Ray.h"

namespace tv {

/// A view into the scene. While enabled it is registered with the engine, which raises the
/// before-camera-render notification for it every frame (headless too) and lets the render
/// module draw it. Looks along its object's +Z with +Y up.
///
/// Screen points are pixels with the origin at the bottom left and y up, over the whole
/// screen (the render module's screen size; 1280 x 720 when there is none).
class Camera : public Component {
    TV_COMPONENT(Camera, Component)
public:
    /// What is drawn behind everything before this camera renders.
    enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

    /// Vertical field of view, degrees, 1..179.
    float fieldOfView = 60.f;
    /// Distance of the near plane, metres, > 0.
    float nearClipPlane = 0.3f;
    /// Distance of the far plane, metres, > nearClipPlane.
    float farClipPlane = 1000.f;
    /// Viewport on the screen as fractions 0..1: x, y (bottom left corner), width, height.
    Vector4 rect{0.f, 0.f, 1.f, 1.f};
    /// Drawing order: lower depth draws first, so higher depths overlay it.
    float depth = 0.f;
    ClearMode clearFlags = ClearMode::Sky;
    /// Background with ClearMode::SolidColor.
    Color clearColor{0.19f, 0.30f, 0.47f, 1.f};
    /// Bit mask of layers drawn (bit n = layer n).
    int cullingMask = -1;
    /// The render module may shrink this camera's target by its scalable-buffer factors.
    bool allowDynamicResolution = false;
    /// Antialiasing of this camera's picture after it is drawn.
    enum class Antialiasing { None, Fxaa };
    /// FXAA presets: Low 0.25 subpixel blend, edge threshold 1/4; Medium 0.5, 1/8; High 0.75, 1/16.
    enum class AntialiasingQuality { Low, Medium, High };
    Antialiasing antialiasing = Antialiasing::None;
    AntialiasingQuality antialiasingQuality = AntialiasingQuality::Low;

    void OnEnable() override;
    void OnDisable() override;

    /// Screen size in pixels the camera's viewport refers to.
    Vector2 screenSize() const;
    /// The viewport in pixels: x, y, width, height.
    Vector4 pixelRect() const;
    /// Width over height of the viewport.
    float aspect() const;

    /// OpenGL-style projection (right-handed view space, depth -1..1).
    Matrix4 projectionMatrix() const;
    /// World to view space; view space looks down -Z (the usual GL convention).
    Matrix4 worldToCameraMatrix() const;

    /// The ray from the near plane through a screen point (x, y pixels; z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    /// Pixels (x, y) and the distance in front of the camera along its forward axis (z,
    /// negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at screen (x, y) pixels and `z` metres in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;

    static void Reflect(TypeBuilder<Camera>& t);
};

} // namespace tv
