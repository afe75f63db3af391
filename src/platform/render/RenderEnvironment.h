#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

template <class T> class TypeBuilder;

/// Fog, sky and ambient light of a scene.
struct RenderEnvironment {
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    /// Linear RGB colour distant surfaces fade to.
    Color fogColor{0.72f, 0.80f, 0.88f, 1.f};
    /// Exponential modes: density per metre, >= 0.
    float fogDensity = 0.01f;
    /// Linear mode: distance where fog begins and where it is complete, metres.
    float fogStart = 60.f;
    float fogEnd = 400.f;
    /// Sky gradient: straight up, at the horizon and below it.
    Color skyTopColor{0.23f, 0.45f, 0.80f, 1.f};
    Color skyHorizonColor{0.72f, 0.80f, 0.88f, 1.f};
    Color skyGroundColor{0.40f, 0.38f, 0.35f, 1.f};
    /// Light that reaches every surface, linear RGB, multiplied by ambientIntensity (>= 0).
    Color ambientColor{0.55f, 0.60f, 0.70f, 1.f};
    float ambientIntensity = 0.6f;

    static void Reflect(TypeBuilder<RenderEnvironment>& t);
};

} // namespace tv
