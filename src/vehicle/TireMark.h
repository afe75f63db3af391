#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Mesh;
class TireMarkCreate;

/// A closed tyre-mark strip: waits `fadeTime` seconds, fades out over one second and then
/// is gone (back to its builder's spares, or destroyed). A negative fade time keeps it for ever.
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
    /// The builder that laid it: a faded strip goes back to it for reuse; without one
    /// (the builder is gone) the strip destroys its object.
    Ref<TireMarkCreate> builder;

    void Update() override;
};

} // namespace tv
