#include "content/DriveScript.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

std::optional<DriveScript> DriveScript::Parse(const nlohmann::json& data, const std::string& source,
                                              std::string& error) {
    auto fail = [&](const std::string& where, const std::string& what) {
        error = source + ": " + where + ": " + what;
        return std::nullopt;
    };
    if (!data.is_array()) return fail("/", "expected an array of key frames");
    DriveScript script;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto& k = data[i];
        const std::string at = "/" + std::to_string(i);
        if (!k.is_object()) return fail(at, "expected an object");
        Key key;
        if (!k.contains("t") || !k["t"].is_number()) return fail(at + "/t", "expected a number of seconds");
        key.t = k["t"].get<double>();
        if (!(key.t >= 0.0)) return fail(at + "/t", "must be >= 0");
        if (!script.keys_.empty() && key.t < script.keys_.back().t)
            return fail(at + "/t", "key frames must be in time order");
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& name = it.key();
            const auto& v = it.value();
            float* target = name == "accel"    ? &key.accel
                            : name == "brake"  ? &key.brake
                            : name == "steer"  ? &key.steer
                            : name == "ebrake" ? &key.ebrake
                                               : nullptr;
            if (target) {
                if (!v.is_number()) return fail(at + "/" + name, "expected a number");
                double d = v.get<double>();
                double lo = name == "ebrake" ? 0.0 : -1.0;
                if (d < lo || d > 1.0)
                    return fail(at + "/" + name, "must be within " + std::string(name == "ebrake" ? "0" : "-1") + "..1");
                *target = static_cast<float>(d);
            } else if (name == "boost") {
                if (!v.is_boolean()) return fail(at + "/boost", "expected true or false");
                key.boost = v.get<bool>();
            } else if (name != "t") {
                return fail(at + "/" + ShortenText(name), "unknown key (use t, accel, brake, steer, ebrake, boost)");
            }
        }
        script.keys_.push_back(key);
    }
    return script;
}

std::optional<DriveScript> DriveScript::Load(const std::filesystem::path& file, std::string& error) {
    // An array of flat key frames: two levels. A megabyte is hours of key frames.
    auto data = JsonReader::ReadFile(file, JsonReader::Limits{2, 1u << 20}, error);
    if (!data) return std::nullopt;
    return Parse(*data, file.string(), error);
}

const DriveScript::Key& DriveScript::At(double time) const {
    const Key* current = &idle_;
    for (const Key& k : keys_) {
        if (k.t > time + 1e-9) break;
        current = &k;
    }
    return *current;
}

} // namespace tv
