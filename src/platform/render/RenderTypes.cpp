/*
 * Gathers the render components into one registration call, so a loader's TypeRegistry learns them
 * together. It should run before anything creates these components by name through that registry.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/GltfModel.h"
#include "platform/render/LensFlare.h"
#include "platform/render/PostProcess.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RendererFeature.h"
#include "platform/render/RenderSettings.h"

namespace tv {

// A new render component has to be added here as well as defined, since this list names each type
// explicitly.
void RegisterRenderTypes(TypeRegistry& types) {
    types.Register<Camera>();
    types.Register<Light>();
    types.Register<MeshFilter>();
    types.Register<MeshRenderer>();
    types.Register<RenderSettings>();
    types.Register<ProceduralMesh>();
    types.Register<GltfModel>();
    types.Register<PostProcess>();
    types.Register<LensFlare>();
    types.Register<RendererFeature>();
}

} // namespace tv
