/*
 * Puts the nodes of a model file onto game objects. Awake loads the model through the engine's
 * ModelLibrary and runs Draw once per part; Draw picks a mesh and materials, may move the object,
 * then fills its MeshFilter and MeshRenderer. After a failed load Draw gets a null model and works
 * from the fallback boxes alone.
 */
#include "platform/render/GltfModel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"

namespace tv {

TV_DEFINE_COMPONENT(GltfModel)

void ModelPart::Reflect(TypeBuilder<ModelPart>& b) {
    b.Field("object", &ModelPart::object)
        .Field("node", &ModelPart::node)
        .Field("place", &ModelPart::place)
        .Field("castShadows", &ModelPart::castShadows)
        .Field("fallbackSize", &ModelPart::fallbackSize)
        .Field("fallbackCenter", &ModelPart::fallbackCenter)
        .Field("fallbackColor", &ModelPart::fallbackColor);
}

void GltfModel::Reflect(TypeBuilder<GltfModel>& t) { t.Field("file", &GltfModel::file).Field("parts", &GltfModel::parts); }

void GltfModel::Awake() {
    std::string error;
    const auto model = ModelLibrary::Of(engine()).Load(file, error);
    if (!model) Log::error("GltfModel on '" + gameObject().name + "': " + error + "; its parts are drawn as boxes");
    for (const ModelPart& part : parts) Draw(part, model.get());
}

void GltfModel::Draw(const ModelPart& part, const Model* model) {
    // A part that names no object is drawn on this component's own object.
    GameObject* owner = part.object.get();
    GameObject& target = owner ? *owner : gameObject();
    const ModelNode* node = model ? model->Find(part.node) : nullptr;
    const bool hasBox = part.fallbackSize != Vector3(0.f);
    // Logged only when a model was loaded; after a failed load Awake has already reported the
    // cause once for all parts.
    if (model && !node)
        Log::error("GltfModel on '" + gameObject().name + "': " + model->source + " has no node '" + part.node +
                   "' for '" + target.name + (hasBox ? "'; drawn as a box" : "'; left out"));
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    // A node that exists but has no mesh gets no box either: it can still place its object below.
    // The box stands in only for a missing node.
    if (node && node->mesh) {
        mesh = node->mesh;
        materials = node->materials;
    } else if (!node && hasBox) {
        Mesh box = MeshBuilder::Box(part.fallbackSize);
        for (auto& p : box.positions) p += part.fallbackCenter;
        box.name = target.name + " (box)";
        mesh = std::make_shared<Mesh>(std::move(box));
        materials = {std::make_shared<Material>(target.name, part.fallbackColor)};
    }
    // Node poses are relative to the model's root, so this object's transform carries them into
    // the world.
    if (node && part.place) {
        const Transform& root = transform();
        target.transform().SetPositionAndRotation(root.TransformPoint(node->position), root.rotation() * node->rotation);
    }
    if (!mesh) return;
    // Components already on the object are reused and overwritten.
    auto filter = target.GetComponent<MeshFilter>();
    (filter ? *filter : target.AddComponent<MeshFilter>()).mesh = std::move(mesh);
    auto renderer = target.GetComponent<MeshRenderer>();
    MeshRenderer& r = renderer ? *renderer : target.AddComponent<MeshRenderer>();
    r.materials = std::move(materials);
    r.castShadows = part.castShadows;
}

} // namespace tv
