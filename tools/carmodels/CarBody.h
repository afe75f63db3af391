#pragma once

#include <vector>

#include "Shapes.h"

namespace tv::carmodels {

/// An opening in the body side over a wheel: centre (z, y) and radius, metres.
struct Arch {
    float z = 0.f;
    float y = 0.f;
    float radius = 0.4f;
};

/// The lower body of a car (everything below the cabin), from a few lengths and heights.
/// All values are metres in the car's axes (+Z forward, y = 0 at the car's origin).
struct ShellPlan {
    float front = 2.f, rear = -2.f;
    /// Half-width along the doors, and how much wider the body gets over the wheels.
    float halfWidth = 0.86f;
    float flare = 0.f;
    /// Length of a flare zone either side of an arch's centre, and of its blend.
    float flareHalfLength = 0.6f, flareBlend = 0.25f;
    /// Plan-view rounding of the four corners: length and how far the end pulls in.
    float cornerLength = 0.35f, cornerInset = 0.3f;
    float floorY = -0.3f, sillY = -0.33f;
    /// How far in the floor ends (the wheel wells lie outside it).
    float innerX = 0.6f;
    /// The bottom edge rises by this much over the last `endLength` at the nose and tail.
    float noseLift = 0.05f, tailLift = 0.05f, endLength = 0.3f;
    std::vector<Arch> arches;
    /// Bonnet: height at the nose and at the windscreen's foot (`cabinFront`).
    float noseY = 0.2f, hoodY = 0.4f, cabinFront = 0.6f;
    /// Height of the waist along the cabin; the cabin stands on it.
    float beltY = 0.36f;
    /// Where the cabin ends and the boot deck or the bed begins.
    float cabinRear = -1.3f;
    /// Boot: deck height and the height at the tail edge.
    float deckY = 0.42f, tailY = 0.32f;
    /// Bed (instead of a boot): rail height, floor height, wall thickness.
    bool bed = false;
    float railY = 0.95f, bedFloorY = 0.5f, bedWall = 0.08f;
    /// Rise of the top's centre line above its edges.
    float crown = 0.04f;

    float HalfWidthAt(float z) const;
    float BottomAt(float z) const;
    float TopAt(float z) const;
    std::vector<Vector2> Section(float z) const;
    /// The shell, with fine stations over the arches and the ends.
    Mesh Build(float step) const;
};

/// The cabin on the belt: a raked windscreen, a roof and a rear window, with the glass
/// as a separate mesh laid just outside it.
struct CabinPlan {
    float windscreenFoot = 0.6f, windscreenTop = -0.05f, roofEnd = -0.95f, rearFoot = -1.35f;
    float beltY = 0.36f, roofY = 0.9f;
    /// Half-widths at the belt and at the roof edge.
    float baseHalfWidth = 0.8f, roofHalfWidth = 0.64f;
    /// Door pillars between side windows (z positions; none = one window a side).
    std::vector<float> pillars;
    float pillarWidth = 0.08f;

    float RoofAt(float z) const;
    std::vector<Vector2> Section(float z) const;
    Mesh Build(float step) const;
    Mesh Glass(float step) const;
};

} // namespace tv::carmodels
