#pragma once

#include <string>

#include "ModelScene.h"

namespace tv::carmodels {

/// Writes a ModelScene as glTF 2.0 text with its buffer embedded, mirroring X into glTF's
/// axes (the reader mirrors it back). Numbers are rounded to 10 µm first, so the file does
/// not hang on the last bits of a sine.
class GltfWriter {
public:
    static std::string Write(const ModelScene& scene);
};

} // namespace tv::carmodels
