#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tv {

class RefReader;
class RefWriter;
template <class T> class TypeBuilder;
template <class T> struct FieldCodec;

/// How two colliders' friction or bounciness values combine at a contact. When the two
/// colliders ask for different modes, the later one in this list wins.
enum class PhysicsCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Surface properties of a collider. A value type: each collider holds its own copy.
struct PhysicsMaterial {
    /// Friction while sliding, 0 (ice) .. 1 (rubber), may exceed 1.
    float dynamicFriction = 0.6f;
    /// Friction at rest, same range. Bullet has one coefficient; it uses dynamicFriction.
    float staticFriction = 0.6f;
    /// Restitution, 0 (no bounce) .. 1 (keeps all energy).
    float bounciness = 0.f;
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;

    static void Reflect(TypeBuilder<PhysicsMaterial>& b);

    /// Combines two values with the winning mode of the pair.
    static float Combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB);
};

/// A physics material in data is an object of its fields, or the name of an entry of the
/// engine's PhysicsMaterialLibrary ("Loose Part").
template <> struct FieldCodec<PhysicsMaterial> {
    static constexpr const char* name = "physics material";
    static void Write(const PhysicsMaterial& m, nlohmann::json& j, RefWriter& refs);
    static std::string Read(PhysicsMaterial& m, const nlohmann::json& j, const RefReader& refs);
    /// The object form alone.
    static std::string ReadFields(PhysicsMaterial& m, const nlohmann::json& j, const RefReader& refs);
};

} // namespace tv
