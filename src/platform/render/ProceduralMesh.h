#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

/// Builds a simple mesh with a plain material on its object when it wakes, so data files
/// (car templates, maps) can describe visuals without mesh assets.
class ProceduralMesh : public Component {
    TV_COMPONENT(ProceduralMesh, Component)
public:
    /// "box", "cylinder" (axis +Y), "sphere" or "capsule" (axis +Y).
    std::string shape = "box";
    /// Box: edge lengths. Cylinder/capsule: x = radius, y = height. Sphere: x = radius. Metres.
    Vector3 size{1.f, 1.f, 1.f};
    /// Box only: largest distance between neighbouring vertices, metres (fine enough to
    /// dent, e.g. 0.15); 0 builds the plain box of one quad per face.
    float cellSize = 0.f;
    /// Offset of the mesh from the object's origin, metres (local).
    Vector3 offset{0.f};
    Color color{0.8f, 0.8f, 0.8f, 1.f};
    /// Emission colour, linear RGB (alpha unused).
    Color emission{0.f, 0.f, 0.f, 1.f};
    bool castShadows = true;

    void Awake() override;
    static void Reflect(TypeBuilder<ProceduralMesh>& t);
};

} // namespace tv
