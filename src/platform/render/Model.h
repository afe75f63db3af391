#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tv {

/// One node of a loaded model: a name, a pose and optionally a mesh with its materials.
struct ModelNode {
    std::string name;
    /// Index of the parent node, -1 for a top node.
    int parent = -1;
    /// Pose relative to the model's root (see Model), metres; the node's scale is already
    /// in its mesh, so the pose places the mesh without scaling it.
    Vector3 position{0.f};
    Quaternion rotation = kQuatIdentity;
    /// The node's own geometry in its own axes (null: the node only groups others).
    /// Sub-mesh i is drawn with materials[i].
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
};

/// A model read from a file (the car bodies, wheels and lamps): a flat list of nodes in the
/// file's order, each with its pose relative to the root. The root is the file's single
/// top node when it has one, otherwise the scene itself. Shared, never edited after loading.
class Model {
public:
    /// The file it came from, for messages.
    std::string source;
    std::vector<ModelNode> nodes;

    /// The node at `path`: child names joined by "/" below the root ("Body/Paint 0"); with
    /// several top nodes the path starts at one of them. Null when there is none.
    const ModelNode* Find(std::string_view path) const;
    /// The full path of node i, as Find takes it.
    std::string PathOf(std::size_t index) const;
    /// Index of the single top node that paths start below, or -1 when there are several.
    int rootIndex() const;
};

} // namespace tv
