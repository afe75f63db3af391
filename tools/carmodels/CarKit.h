#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ModelScene.h"
#include "Shapes.h"

namespace tv::carmodels {

/// A car's wheel: tyre and rim sizes in metres, as its template's Wheel has them.
struct WheelPlan {
    float radius = 0.33f, width = 0.24f, rimRadius = 0.24f;
    int segments = 28;
    /// Tread blocks (off-road tyres) instead of a smooth tread.
    bool knobby = false;
    int spokes = 5;
    /// Rim colour (linear RGB).
    Color rim{0.7f, 0.7f, 0.72f, 1.f};
};

/// The few dimensions the generator starts from, metres in the car's axes.
struct CarDimensions {
    std::string name;
    /// Axle positions (front, rear z), half the track, and the wheel centres' height at rest.
    float frontAxle = 1.275f, rearAxle = -1.275f, halfTrack = 0.8f, wheelY = -0.2f;
    WheelPlan wheel;
    std::array<Color, 3> paints;
};

/// The lamp groups a car has; node names under "Lamps".
struct Lamp {
    std::string name;
    /// "head", "brake", "reverse" or "blinker".
    std::string kind;
    Vector3 center{0.f};
    /// Geometry around `center`.
    Mesh mesh;
};

/// A moving part of the suspension (hub, arm, shock): its own node at its rest pose, so the
/// car can turn and stretch it after the wheel. `material` names one of the trim materials.
struct SuspensionPiece {
    std::string name;
    std::string material;
    Vector3 position{0.f};
    Quaternion rotation = kQuatIdentity;
    Mesh mesh;
};

/// Everything a design makes; Assemble lays it out in the node tree the templates name.
struct CarParts {
    /// The painted panels (drawn in each paint).
    Mesh paint;
    /// Unpainted parts by material name ("trim", "chrome", "rubber", "grey").
    std::map<std::string, Mesh> trim;
    Mesh glass;
    std::vector<Lamp> lamps;
    /// Under the node "Suspension" (none: no such node).
    std::vector<SuspensionPiece> suspension;
};

/// The tyre, centred on the axle (+Z out of the car), front faces out.
Mesh TireMesh(const WheelPlan& w);
/// The rim with its spokes, centred like the tyre.
Mesh RimMesh(const WheelPlan& w);

/// Builds the node tree:
///   <name>
///     Body / Paint 0, Paint 1, Paint 2     the painted panels, one variant per paint
///     Trim                                 unpainted parts (bumpers, grille, cage ...)
///     Glass                                every window
///     Lamps / Head L, Head R, Brake L ...  one node per lamp, at the lamp
///     Suspension / FL Hub, FL Lower Arm ...  moving suspension parts, at rest (if any)
///     Wheel FL, FR, RL, RR / Rim / Tire    at the wheel centres at rest, +Z outwards
ModelScene Assemble(const CarDimensions& car, CarParts parts);

} // namespace tv::carmodels
