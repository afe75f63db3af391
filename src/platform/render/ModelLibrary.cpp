/*
 * Caches the outcome of reading each model by asset path, so later loads are answered from the map
 * without touching the file. Add writes to the same map, which is how a supplied model stands in
 * for a file.
 */
#include "platform/render/ModelLibrary.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/render/GltfReader.h"

namespace tv {

ModelLibrary& ModelLibrary::Of(Engine& engine) {
    return engine.ModuleOrAdd<ModelLibrary>();
}

std::shared_ptr<const Model> ModelLibrary::Load(std::string_view assetPath, std::string& error) {
    auto it = entries_.find(assetPath);
    if (it == entries_.end()) {
        Entry entry;
        if (auto model = GltfReader::Read(AssetLocator::Find(assetPath), entry.error))
            entry.model = std::make_shared<const Model>(std::move(*model));
        // Failures are stored too, with a null model and their message.
        it = entries_.emplace(std::string(assetPath), std::move(entry)).first;
    }
    // On success `error` is left as the caller passed it, so test the returned pointer instead.
    if (!it->second.model) error = it->second.error;
    return it->second.model;
}

void ModelLibrary::Add(std::string assetPath, std::shared_ptr<const Model> model, std::string error) {
    entries_[std::move(assetPath)] = Entry{std::move(model), std::move(error)};
}

} // namespace tv
