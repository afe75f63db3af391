#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"

namespace tv {

/// How a surface looks: base colour, emission, an optional texture and named shader
/// properties that game code animates (a glow amount, a scroll offset). Shared between
/// renderers through std::shared_ptr; edits show from the next frame on.
///
/// The names "_Color" and "_EmissionColor" address `color` and `emission`, so code written
/// against the usual property names works unchanged.
class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, const Color& baseColor = {});

    /// Shown in error messages.
    std::string name;
    /// Linear RGBA multiplied with vertex colours and the texture; alpha is used when transparent.
    Color color{};
    /// Linear RGB light the surface gives off regardless of lighting (may exceed 1 with HDR).
    Color emission{0.f, 0.f, 0.f, 1.f};
    /// Optional texture; null = white.
    std::shared_ptr<Texture> mainTexture;
    /// Texture name for materials whose texture is supplied later by name; informational.
    std::string textureName;
    /// Texture coordinate scale and offset (x, y scale; z, w offset).
    Vector4 textureScaleOffset{1.f, 1.f, 0.f, 0.f};
    /// Lit by the main light and ambient; false = colour and emission only (sky props, markers).
    bool lit = true;
    /// Alpha blended and drawn after the opaque surfaces, without depth writes.
    bool transparent = false;
    /// Draws both faces (thin ribbons seen from either side).
    bool doubleSided = false;

    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, const Vector4& value);
    void SetColor(std::string_view property, const Color& value);
    /// A missing property reads as 0 and is reported once per material and name.
    float GetFloat(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    /// The named float properties (renderers pass a few well-known ones to shaders).
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }

private:
    void ReportMissing(std::string_view property, const char* kind) const;

    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace tv
