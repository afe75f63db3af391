#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineModule.h"
#include "platform/render/Model.h"

namespace tv {

class Engine;

/// The models an engine has read, by asset path ("cars/models/Teshka.gltf"), so every copy
/// of a car shares one set of meshes and a file is read once per engine. A file that failed
/// keeps its error, so a fleet of cars reports it without reading it again.
class ModelLibrary : public EngineModule {
public:
    /// The engine's library, installed on first use.
    static ModelLibrary& Of(Engine& engine);

    /// The model of an asset path (read through AssetLocator on first use); null with
    /// `error` set when it cannot be read.
    std::shared_ptr<const Model> Load(std::string_view assetPath, std::string& error);
    /// Puts a model under an asset path in place of the file (tools and tests); null makes
    /// the path fail with `error`.
    void Add(std::string assetPath, std::shared_ptr<const Model> model, std::string error = {});

private:
    struct Entry {
        std::shared_ptr<const Model> model;
        std::string error;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace tv
