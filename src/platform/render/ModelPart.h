#pragma once

#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class GameObject;
template <class T> class TypeBuilder;

/// One object of a tree that draws one node of a model (see GltfModel).
struct ModelPart {
    /// The object that draws the node ("" = the model's own object).
    Ref<GameObject> object;
    /// The node's path in the model, below its root ("Body/Paint 0", "Wheel FL/Rim").
    std::string node;
    /// The object is moved to where the model puts the node, relative to the model's
    /// object, so the model decides where a lamp or a window sits. False for parts whose
    /// object something else moves (a wheel's rim and tyre): they keep their pose.
    bool place = true;
    /// Whether the part is drawn into the main light's shadow map.
    bool castShadows = true;
    /// Drawn when the file or the node is missing: a box of these edge lengths (metres;
    /// zero draws nothing), centred at `fallbackCenter` (metres, in the object's axes).
    Vector3 fallbackSize{0.f};
    Vector3 fallbackCenter{0.f};
    Color fallbackColor{0.5f, 0.5f, 0.5f, 1.f};

    static void Reflect(TypeBuilder<ModelPart>& b);
};

} // namespace tv
