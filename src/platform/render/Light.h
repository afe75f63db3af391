#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// A light source. The renderer lights the scene with the brightest enabled directional
/// light (the main light), which shines along its object's +Z; point and spot lights are
/// kept for game code and future passes.
class Light : public Component {
    TV_COMPONENT(Light, Component)
public:
    enum class Type { Directional, Point, Spot };
    enum class Shadows { None, Hard, Soft };

    Type type = Type::Directional;
    /// Linear RGB colour of the light.
    Color color{1.f, 0.96f, 0.9f, 1.f};
    /// Brightness multiplier, >= 0.
    float intensity = 1.f;
    Shadows shadows = Shadows::Soft;
    /// Darkening in full shadow, 0 (none) .. 1 (only ambient light).
    float shadowStrength = 0.8f;
    /// Shadow map size in texels for this light; 0 uses the pipeline's setting. The
    /// pipeline's "off" wins over any value here.
    int shadowResolution = 0;
    /// Reach of point and spot lights, metres.
    float range = 10.f;
    /// Full cone angle of spot lights, degrees 1..179.
    float spotAngle = 30.f;

    static void Reflect(TypeBuilder<Light>& t);
};

} // namespace tv
