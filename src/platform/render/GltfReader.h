#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/Model.h"

namespace tv {

/// Reads glTF 2.0 files (.gltf text with its buffers, or .glb) into a Model: node names
/// and poses, triangle meshes (positions, normals, optional COLOR_0 and TEXCOORD_0) and
/// the materials' base colour, emission, blending and sidedness. Textures, skins and
/// animations are not read.
///
/// glTF's axes are right-handed with +X on the model's left; ours have +X on the right, so
/// the reader mirrors X (and turns the triangles to keep their front faces).
class GltfReader {
public:
    /// Nullopt on failure with `error` naming the file and, where one is at fault, the
    /// node, mesh, primitive or accessor.
    static std::optional<Model> Read(const std::filesystem::path& file, std::string& error);
};

} // namespace tv
