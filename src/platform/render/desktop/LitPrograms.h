#pragma once

#include <array>
#include <memory>

#include "platform/render/desktop/GlProgram.h"

namespace tv {

/// What a surface's lit program computes; each combination is its own program.
struct LitFeatures {
    /// Lit by the main light and ambient (false: colour and emission only).
    bool lit = true;
    /// Shadow lookup: 0 none, 1 one filtered tap, 2 four taps (soft).
    int shadow = 0;
    /// Fog: 0 none, 1 linear, 2 exponential, 3 exponential squared.
    int fog = 0;
    /// Samples the material's texture (false: the texture is white and is not read).
    bool textured = false;

    /// Dense number of the combination, 0 .. kCount - 1 (shadows are dropped when unlit).
    int index() const;
    static constexpr int kCount = 2 * 3 * 4 * 2;
};

/// The lit shader (assets/shaders/lit.*.glsl) built once per feature combination, on first
/// use. Software rasterisers execute both sides of every branch, so a surface without a
/// texture, shadows or fog is much cheaper in a program built without them.
class LitPrograms {
public:
    /// Builds the full-featured program to check the shader files; false (with the
    /// compiler's message in the log) when they do not build.
    bool Initialize();
    /// The program for `features`; null when it does not build (reported once).
    GlProgram* Get(const LitFeatures& features);

private:
    std::array<std::unique_ptr<GlProgram>, LitFeatures::kCount> programs_;
    std::array<bool, LitFeatures::kCount> failed_{};
};

} // namespace tv
