#include "content/CarCatalog.h"


#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace tv {

int CarCatalog::IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kCarNames); ++i)
        if (kCarNames[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {
void ClearPlayerTags(nlohmann::json& node) {
    if (node.contains("tag") && node["tag"].is_string()) {
        const std::string tag = node["tag"].get<std::string>();
        if (tag == "Igrok" || tag == "IgrokMotor") node["tag"] = "Untagged";
    }
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) ClearPlayerTags(child);
}
} // namespace

const ObjectTemplate* CarCatalog::Get(std::string_view name, Variant variant) {
    const std::string key = std::string(name) + (variant == Variant::AI ? "#AI" : "");
    if (auto it = cache_.find(key); it != cache_.end()) return it->second ? &*it->second : nullptr;

    auto& slot = cache_[key];
    const auto file = AssetLocator::Find("cars/" + std::string(name) + ".json");
    std::string error;
    auto json = ReadJsonFile(file, error);
    if (!json) {
        Log::error("car template " + error);
        return nullptr;
    }
    nlohmann::json data = std::move(*json);
    if (variant == Variant::AI) {
        ClearPlayerTags(data);
        if (data.is_object() && data.contains("name") && data["name"].is_string())
            data["name"] = data["name"].get<std::string>() + " AI";
    }
    slot = ObjectTemplate::FromJson(std::move(data), file.string(), engine_.types(), error);
    if (!slot) {
        Log::error("car template " + error);
        return nullptr;
    }
    return &*slot;
}

} // namespace tv
