#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Mesh;

/// A closed tyre-mark strip: waits `fadeTime` seconds, fades out over one second and then
/// destroys its object. A negative fade time keeps it for ever.
class TireMark : public Component {
    TV_COMPONENT(TireMark, Component)
public:
    static void Reflect(TypeBuilder<TireMark>& b);

    /// Seconds left before fading; -1 while the strip is still being laid (never fades).
    float fadeTime = -1.f;
    /// Fading out now.
    bool fading = false;
    /// Opacity left, 1 .. 0 (one second of fading).
    float alpha = 1.f;
    /// The strip's mesh and vertex colours (handed over when the strip closes).
    std::shared_ptr<Mesh> mesh;
    std::vector<Color> colors;

    void Update() override;
};

} // namespace tv
