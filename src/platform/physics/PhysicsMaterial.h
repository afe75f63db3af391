#pragma once

namespace tv {

template <class T> class TypeBuilder;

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

} // namespace tv
