#include "content/CarCatalog.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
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
    std::ifstream in(file);
    if (!in) {
        Log::error("car template " + file.string() + ": cannot be read");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto data = nlohmann::json::parse(ss.str(), nullptr, false, true);
    if (data.is_discarded()) {
        Log::error("car template " + file.string() + ": not valid JSON");
        return nullptr;
    }
    if (variant == Variant::AI) {
        ClearPlayerTags(data);
        if (data.is_object() && data.contains("name") && data["name"].is_string())
            data["name"] = data["name"].get<std::string>() + " AI";
    }
    std::string error;
    slot = ObjectTemplate::FromJson(std::move(data), file.string(), engine_.types(), error);
    if (!slot) {
        Log::error("car template " + error);
        return nullptr;
    }
    return &*slot;
}

} // namespace tv
