/*
 * Stores named shader properties and routes two reserved names to the public color and emission
 * members. Other names live in either the float map or the vector map, never both, because each
 * setter refuses a name the other map holds. Getters fall back to zero and log a missing name
 * through ReportMissing.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

namespace tv {

namespace {
constexpr std::string_view kColorName = "_Color";
constexpr std::string_view kEmissionName = "_EmissionColor";

Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
} // namespace

Material::Material(std::string materialName, const Color& baseColor) : name(std::move(materialName)), color(baseColor) {}

void Material::SetFloat(std::string_view property, float value) {
    // The first setter fixes a name's kind: after SetVector("_Scroll", ...), SetFloat("_Scroll",
    // 1) logs an error and leaves the vector unchanged.
    if (vectors_.contains(property) || property == kColorName || property == kEmissionName) {
        Log::error("material '" + name + "': property '" + std::string(property) + "' is a vector; SetFloat ignored");
        return;
    }
    floats_.insert_or_assign(std::string(property), value);
}

void Material::SetVector(std::string_view property, const Vector4& value) {
    // The reserved names are handled before the maps, so they never appear in vectors().
    if (property == kColorName) {
        color = ToColor(value);
        return;
    }
    if (property == kEmissionName) {
        emission = ToColor(value);
        return;
    }
    if (floats_.contains(property)) {
        Log::error("material '" + name + "': property '" + std::string(property) + "' is a float; SetVector ignored");
        return;
    }
    vectors_.insert_or_assign(std::string(property), value);
}

void Material::SetColor(std::string_view property, const Color& value) { SetVector(property, ToVector(value)); }

float Material::GetFloat(std::string_view property) const {
    if (auto it = floats_.find(property); it != floats_.end()) return it->second;
    // Only the float map is searched, so asking for a vector property, "_Color" included, is
    // reported and reads 0.
    ReportMissing(property, "float");
    return 0.f;
}

Vector4 Material::GetVector(std::string_view property) const {
    if (property == kColorName) return ToVector(color);
    if (property == kEmissionName) return ToVector(emission);
    if (auto it = vectors_.find(property); it != vectors_.end()) return it->second;
    ReportMissing(property, "vector");
    return Vector4(0.f);
}

Color Material::GetColor(std::string_view property) const { return ToColor(GetVector(property)); }

bool Material::HasProperty(std::string_view property) const {
    return property == kColorName || property == kEmissionName || floats_.contains(property) ||
           vectors_.contains(property);
}

void Material::ReportMissing(std::string_view property, const char* kind) const {
    // Remembered by name alone: a name first missed as a float is not reported again when missed
    // as a vector. The set is mutable because the const getters record into it.
    if (reported_.contains(property)) return;
    reported_.emplace(property);
    Log::error("material '" + name + "' has no " + kind + " property '" + std::string(property) + "'; reading 0");
}

} // namespace tv
