#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"

namespace tv::carmodels {

/// A flat colour; the glTF material of that name.
struct SceneMaterial {
    std::string name;
    Color color;
    Color emission{0.f, 0.f, 0.f, 1.f};
    /// Alpha blended (glass).
    bool blend = false;
    /// 0 = matte plastic or rubber, 1 = polished metal.
    float metallic = 0.f;
    float roughness = 0.6f;
};

/// Triangles drawn with one material, in our axes (+X right, +Y up, +Z forward), with
/// positions, normals and indices (the front side is where cross(b - a, c - a) points).
/// Primitives that share a mesh share its data in the file (the paint variants, the wheels).
struct ScenePrimitive {
    int material = 0;
    std::shared_ptr<const Mesh> mesh;
};

struct SceneMesh {
    std::string name;
    std::vector<ScenePrimitive> primitives;
};

struct SceneNode {
    std::string name;
    int parent = -1;
    /// Pose relative to the parent node, in our axes.
    Vector3 position{0.f};
    Quaternion rotation = kQuatIdentity;
    /// Index into ModelScene::meshes, -1 for none; several nodes may share a mesh.
    int mesh = -1;
};

/// What the generator builds and the writer turns into a glTF 2.0 file.
class ModelScene {
public:
    std::vector<SceneMaterial> materials;
    std::vector<SceneMesh> meshes;
    std::vector<SceneNode> nodes;

    int AddMaterial(SceneMaterial material);
    int AddMesh(SceneMesh mesh);
    int AddNode(std::string name, int parent, int mesh = -1, const Vector3& position = Vector3(0.f),
                const Quaternion& rotation = kQuatIdentity);
    /// Triangles of all meshes.
    std::size_t triangleCount() const;
};

} // namespace tv::carmodels
