/*
 * Appends materials, meshes and nodes to a scene and returns each one's index. Nodes refer to
 * parents and meshes by these numbers, so the lists may grow but must not be reordered.
 */
#include "ModelScene.h"

namespace tv::carmodels {

int ModelScene::AddMaterial(SceneMaterial material) {
    materials.push_back(std::move(material));
    return static_cast<int>(materials.size() - 1);
}

int ModelScene::AddMesh(SceneMesh mesh) {
    meshes.push_back(std::move(mesh));
    return static_cast<int>(meshes.size() - 1);
}

int ModelScene::AddNode(std::string name, int parent, int mesh, const Vector3& position, const Quaternion& rotation) {
    nodes.push_back(SceneNode{std::move(name), parent, position, rotation, mesh});
    return static_cast<int>(nodes.size() - 1);
}

// Counts per node, not per mesh: a 100-triangle mesh on four nodes gives 400, and a mesh that no
// node uses adds nothing.
std::size_t ModelScene::triangleCount() const {
    std::size_t n = 0;
    for (const SceneNode& node : nodes)
        if (node.mesh >= 0)
            for (const ScenePrimitive& p : meshes[static_cast<std::size_t>(node.mesh)].primitives) n += p.mesh->triangleCount();
    return n;
}

} // namespace tv::carmodels
