#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

// Engine value types. +X right, +Y up, +Z forward; metres, seconds; degrees in the API.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // standard rotation quaternion (w, x, y, z)
using Matrix4 = glm::mat4;

/// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    bool operator==(const Color&) const = default;
};

inline constexpr Vector3 kVectorZero{0.f, 0.f, 0.f};
inline constexpr Vector3 kVectorUp{0.f, 1.f, 0.f};
inline constexpr Vector3 kVectorForward{0.f, 0.f, 1.f};
inline constexpr Vector3 kVectorRight{1.f, 0.f, 0.f};
inline const Quaternion kQuatIdentity{1.f, 0.f, 0.f, 0.f};

} // namespace tv
