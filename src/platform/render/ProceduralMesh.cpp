/*
 * Turns a few described fields into a drawable object at wake-up: Awake builds the mesh for
 * `shape`, shifts it by `offset`, then hands it to the object's MeshFilter and a new material to
 * its MeshRenderer. The fields are read only there, so they must be set before the component
 * wakes.
 */
#include "platform/render/ProceduralMesh.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

TV_DEFINE_COMPONENT(ProceduralMesh)

void ProceduralMesh::Reflect(TypeBuilder<ProceduralMesh>& t) {
    t.Field("shape", &ProceduralMesh::shape)
        .Field("size", &ProceduralMesh::size)
        .Field("cellSize", &ProceduralMesh::cellSize)
        .Field("offset", &ProceduralMesh::offset)
        .Field("color", &ProceduralMesh::color)
        .Field("emission", &ProceduralMesh::emission)
        .Field("castShadows", &ProceduralMesh::castShadows);
}

void ProceduralMesh::Awake() {
    Mesh mesh;
    if (shape == "box") {
        // `cellSize` matters only for boxes: 0 or less gives the plain box, and the other shapes
        // ignore it.
        mesh = cellSize > 0.f ? MeshBuilder::GridBox(size, cellSize) : MeshBuilder::Box(size);
    } else if (shape == "cylinder") {
        mesh = MeshBuilder::Cylinder(size.x, size.y, 18);
    } else if (shape == "sphere") {
        mesh = MeshBuilder::Sphere(size.x, 16, 10);
    } else if (shape == "capsule") {
        mesh = MeshBuilder::Capsule(size.x, size.y, 16, 6);
    } else {
        // An unknown shape is reported but still drawn as a box, so a typing error in a data file
        // stays visible.
        Log::error("ProceduralMesh on '" + gameObject().name + "': unknown shape '" + shape +
                   "' (box, cylinder, sphere, capsule); drew a box");
        mesh = MeshBuilder::Box(size);
    }
    // The offset is baked into the vertices, leaving the object's own pose untouched.
    if (offset != Vector3(0.f)) {
        for (auto& p : mesh.positions) p += offset;
    }
    // Existing components are reused, but their mesh, materials and castShadows are overwritten.
    auto filter = gameObject().GetComponent<MeshFilter>();
    MeshFilter& f = filter ? *filter : gameObject().AddComponent<MeshFilter>();
    f.mesh = std::make_shared<Mesh>(std::move(mesh));
    auto renderer = gameObject().GetComponent<MeshRenderer>();
    MeshRenderer& r = renderer ? *renderer : gameObject().AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(gameObject().name, color);
    material->emission = emission;
    r.SetMaterial(std::move(material));
    r.castShadows = castShadows;
}

} // namespace tv
