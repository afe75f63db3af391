#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ModelPart.h"

namespace tv {

class Model;

/// Draws the nodes of a glTF 2.0 model on objects of its own tree, so a template names
/// the file and which of its nodes each object shows (the body's paint variants, glass,
/// lamps, a wheel's rim and tyre) and an artist's file can replace the shipped one.
/// Everything is in place when its Awake returns: put it before the components that look
/// at the meshes. A missing or broken file, or a missing node, is logged with the file and
/// the node, and the part is drawn as its fallback box instead (or left out without one);
/// nothing else changes. The meshes and materials are shared by every copy of the tree:
/// code that edits a mesh in place (dents) gives its object a copy first.
class GltfModel : public Component {
    TV_COMPONENT(GltfModel, Component)
public:
    /// Asset path of the file ("cars/models/TrophyTruck.gltf").
    std::string file;
    std::vector<ModelPart> parts;

    void Awake() override;
    static void Reflect(TypeBuilder<GltfModel>& t);

private:
    void Draw(const ModelPart& part, const Model* model);
};

} // namespace tv
