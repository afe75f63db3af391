/*
 * Builds car templates from JSON and keeps them by name, variant and kits. Share reads the car
 * file, expands its blocks, adapts it for AI, merges each kit through AddKit and only then has
 * ObjectTemplate build the result; cache_ keeps the successes. The order matters, as each step
 * works on the tree the one before left. A failure at any step is logged, reported to the engine
 * and returned as null.
 */
#include "content/CarCatalog.h"

#include <string>
#include <vector>

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Tags.h"
#include "platform/core/TemplateBlocks.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

bool CarCatalog::IsTestCar(std::string_view name) {
    for (std::string_view n : kTestCarNames)
        if (n == name) return true;
    return false;
}

// The result is the position in kCarNames, so reordering that table changes it; -1 means the name
// is not there. The match is exact, case included.
int CarCatalog::IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kCarNames); ++i)
        if (kCarNames[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {
void ClearPlayerTags(nlohmann::json& node) {
    if (node.contains("tag") && node["tag"].is_string()) {
        const std::string tag = node["tag"].get<std::string>();
        if (tag == tags::kPlayer || tag == tags::kPlayerEngine) node["tag"] = tags::kUntagged;
    }
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) ClearPlayerTags(child);
}

} // namespace

namespace {

/// Every component of `type` in the object tree `node`, root first, then each child's.
void CollectComponents(nlohmann::json& node, const std::string& type, std::vector<nlohmann::json*>& out) {
    // Nodes that are not objects are passed over without an error. The pointers lead into the
    // caller's tree and hold only while its arrays do not grow.
    if (!node.is_object()) return;
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"])
            if (c.is_object() && c.value("type", std::string()) == type) out.push_back(&c);
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) CollectComponents(child, type, out);
}

} // namespace

// Changes car in place and stops at the first problem, so on false the car may already hold part
// of the kit; Share then drops it.
bool CarCatalog::AddKit(nlohmann::json& car, const nlohmann::json& kit, const std::string& source, std::string& error) {
    if (!kit.is_object()) {
        error = source + ": /: a kit is an object with \"components\", \"children\" and \"set\"";
        return false;
    }
    // nlohmann::json iterates object keys in sorted order, so "children" and "components" are
    // merged before "set" whatever the file's order. A kit can therefore set fields on components
    // it has just added.
    for (const auto& [key, value] : kit.items()) {
        if (key != "components" && key != "children" && key != "set") {
            error = source + ": /" + ShortenText(key) + ": unknown key (a kit has \"components\", \"children\" and \"set\")";
            return false;
        }
        if (!value.is_array()) {
            error = source + ": /" + key + ": expected an array";
            return false;
        }
        if (key != "set") {
            nlohmann::json& into = car[key];
            if (into.is_null()) into = nlohmann::json::array();
            for (const auto& item : value) into.push_back(item);
            continue;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string where = source + ": /set/" + std::to_string(i);
            const nlohmann::json& entry = value[i];
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                error = where + ": expected an object with a \"type\"";
                return false;
            }
            const std::string type = entry["type"].get<std::string>();
            const bool all = entry.contains("all");
            if (all && !entry["all"].is_boolean()) {
                error = where + "/all: expected true or false";
                return false;
            }
            std::vector<nlohmann::json*> targets;
            // With "all" true the whole tree is searched; absent or false, only the first match on
            // the root is taken.
            if (all && entry["all"].get<bool>()) {
                CollectComponents(car, type, targets);
            } else if (car.contains("components") && car["components"].is_array()) {
                for (auto& c : car["components"])
                    if (c.is_object() && c.value("type", std::string()) == type) {
                        targets.push_back(&c);
                        break;
                    }
            }
            if (targets.empty()) {
                error = where + (all && entry["all"].get<bool>() ? ": the car has no " : ": the car's root has no ") + type;
                return false;
            }
            // Each value replaces the old one whole: nested objects are not merged, and a field
            // the component lacked is added.
            for (nlohmann::json* target : targets)
                for (const auto& [field, v] : entry.items())
                    if (field != "type" && field != "all") (*target)[field] = v;
        }
    }
    return true;
}

std::shared_ptr<const ObjectTemplate> CarCatalog::Share(std::string_view name, Variant variant, std::string_view kit) {
    // A car "x" for AI with kit "a+b" gives "x#AI+a+b", and a plain one "x+". Kit order is part of
    // the key, as it can change the result.
    const std::string key = std::string(name) + (variant == Variant::AI ? "#AI" : "") + "+" + std::string(kit);
    // A template that failed is read again next time, so each scene that needs it hears why.
    if (auto it = cache_.find(key); it != cache_.end() && it->second) return it->second;

    // This puts an empty entry in the cache, filled only at the end. Early returns leave it null,
    // which the lookup above treats as absent.
    auto& slot = cache_[key];
    const auto file = AssetLocator::Find("cars/" + std::string(name) + ".json");
    std::string error;
    auto json = JsonReader::ReadFile(file, ObjectTemplate::kFileLimits, error);
    if (!json) {
        Log::error("car template " + error);
        engine_.ReportContentFailure("car template " + error);
        return nullptr;
    }
    nlohmann::json data = std::move(*json);
    if (!TemplateBlocks::Expand(data, file.string(), error)) {
        Log::error("car template " + error);
        engine_.ReportContentFailure("car template " + error);
        return nullptr;
    }
    if (variant == Variant::AI) {
        // Done before the kits, so tags that a kit brings in are left as they are.
        ClearPlayerTags(data);
        if (data.is_object() && data.contains("name") && data["name"].is_string())
            data["name"] = data["name"].get<std::string>() + " AI";
    }
    std::string source = file.string();
    // Kits apply in order: "race-player+autopilot" is the race kit, then the autopilot's.
    for (std::size_t begin = 0; begin < kit.size();) {
        // For "race-player+autopilot" the first end is 11 and begin moves to 12; the second end is
        // 21, the length, and begin 22 stops the loop. An empty kit skips it.
        std::size_t end = kit.find('+', begin);
        if (end == std::string_view::npos) end = kit.size();
        const std::string part(kit.substr(begin, end - begin));
        begin = end + 1;
        const auto kitFile = AssetLocator::Find("cars/kits/" + part + ".json");
        auto kitJson = JsonReader::ReadFile(kitFile, ObjectTemplate::kFileLimits, error);
        if (!kitJson) {
            Log::error("car kit " + error);
            engine_.ReportContentFailure("car kit " + error);
            return nullptr;
        }
        if (!data.is_object() || !AddKit(data, *kitJson, kitFile.string(), error)) {
            const std::string message = "car kit " + (error.empty() ? kitFile.string() + ": the car is not an object" : error);
            Log::error(message);
            engine_.ReportContentFailure(message);
            return nullptr;
        }
        source += " + " + kitFile.string();
    }
    auto built = ObjectTemplate::FromJson(std::move(data), source, engine_.types(), error);
    if (!built) {
        Log::error("car template " + error);
        engine_.ReportContentFailure("car template " + error);
        return nullptr;
    }
    slot = std::make_shared<const ObjectTemplate>(std::move(*built));
    return slot;
}

// The temporary shared pointer ends here, so the raw pointer relies on the cache entry for its
// life; use Share to hold a template independently.
const ObjectTemplate* CarCatalog::Get(std::string_view name, Variant variant, std::string_view kit) {
    return Share(name, variant, kit).get();
}

} // namespace tv
