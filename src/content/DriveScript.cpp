/*
 * Turns a JSON array of key frames into a script and finds the key in force at a given time. Load
 * reads the file within size and depth limits and hands the data to Parse, which stops at the
 * first fault and reports its place. Parse lets through only keys in time order, and the lookup
 * depends on that: IndexAt stops scanning at the first key that is still to come, and At turns its
 * index into a key.
 */
#include "content/DriveScript.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

// The script is built in a local, so a fault in a late key never yields a partial script. Each key
// starts from the defaults, not from the key before it: after {"t": 0, "accel": 1}, a key {"t": 2,
// "steer": 0.5} also drops the throttle to 0. An empty array is valid and gives a script that is
// idle throughout.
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
        // The presence test must come first: operator[] on a const JSON object requires the key to
        // exist.
        if (!k.contains("t") || !k["t"].is_number()) return fail(at + "/t", "expected a number of seconds");
        key.t = k["t"].get<double>();
        // Written as a negated >= so that a NaN would be refused too.
        if (!(key.t >= 0.0)) return fail(at + "/t", "must be >= 0");
        // Equal times are allowed; the later of the two keys is then the one in force.
        if (!script.keys_.empty() && key.t < script.keys_.back().t)
            return fail(at + "/t", "key frames must be in time order");
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& name = it.key();
            const auto& v = it.value();
            // Maps a name to the field it fills, null for names that are not plain numbers. A new
            // numeric wish needs an entry here and in the unknown-key message below.
            float* target = name == "accel"    ? &key.accel
                            : name == "brake"  ? &key.brake
                            : name == "steer"  ? &key.steer
                            : name == "ebrake" ? &key.ebrake
                            : name == "pitch"  ? &key.pitch
                            : name == "yaw"    ? &key.yaw
                            : name == "roll"   ? &key.roll
                                               : nullptr;
            if (target) {
                if (!v.is_number()) return fail(at + "/" + name, "expected a number");
                double d = v.get<double>();
                // The handbrake has no negative side: -0.5 is valid for "steer" but fails for
                // "ebrake" with "must be within 0..1".
                double lo = name == "ebrake" ? 0.0 : -1.0;
                if (d < lo || d > 1.0)
                    return fail(at + "/" + name, "must be within " + std::string(name == "ebrake" ? "0" : "-1") + "..1");
                *target = static_cast<float>(d);
            } else if (name == "boost") {
                if (!v.is_boolean()) return fail(at + "/boost", "expected true or false");
                key.boost = v.get<bool>();
            } else if (name == "press") {
                if (!v.is_string() || v.get<std::string>().empty())
                    return fail(at + "/press", "expected the name of a button");
                key.press = v.get<std::string>();
            } else if (name == "place") {
                if (!v.is_object()) return fail(at + "/place", "expected an object with pos, euler and vel");
                key.place = true;
                for (auto p = v.begin(); p != v.end(); ++p) {
                    Vector3* into = p.key() == "pos"     ? &key.placePos
                                    : p.key() == "euler" ? &key.placeEuler
                                    : p.key() == "vel"   ? &key.placeVel
                                                         : nullptr;
                    // This key can be any text in the file, so it is passed through ShortenText
                    // before it goes into a message.
                    const std::string where = at + "/place/" + ShortenText(p.key());
                    if (!into) return fail(where, "unknown key (use pos, euler, vel)");
                    const auto& a = p.value();
                    if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
                        return fail(where, "expected three numbers");
                    *into = Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
                    // A number such as 1e300 fits a double but not a float and comes out infinite,
                    // so the check is made after the conversion.
                    if (!std::isfinite(into->x) || !std::isfinite(into->y) || !std::isfinite(into->z))
                        return fail(where, "expected finite numbers");
                }
                // Only the position is required; without "euler" and "vel" the car is placed
                // unturned and at rest.
                if (!v.contains("pos")) return fail(at + "/place/pos", "missing");
            } else if (name != "t") {
                // "t" was read before the loop. Any other name is an error, so a misspelt wish
                // such as "acel" is reported instead of being silently ignored.
                return fail(at + "/" + ShortenText(name),
                            "unknown key (use t, accel, brake, steer, ebrake, boost, pitch, yaw, roll, press, place)");
            }
        }
        // Added once the key has passed all checks, so back() in the order test above is the
        // previous valid key.
        script.keys_.push_back(key);
    }
    return script;
}

std::optional<DriveScript> DriveScript::Load(const std::filesystem::path& file, std::string& error) {
    // An array of key frames, a place's object and its triples: four levels. A megabyte is
    // hours of key frames.
    auto data = JsonReader::ReadFile(file, JsonReader::Limits{4, 1u << 20}, error);
    // `error` was handed to the reader, so its message is passed on unchanged.
    if (!data) return std::nullopt;
    return Parse(*data, file.string(), error);
}

// Scans from the start and remembers the last key already due. With keys at 0, 2 and 5 s, a time
// of 3 gives index 1; with no keys the result is -1.
int DriveScript::IndexAt(double time) const {
    int current = -1;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // The small tolerance absorbs rounding in summed time steps: ten steps of 0.1 add up to
        // slightly less than 1.0, yet must start the key at 1.0.
        if (keys_[i].t > time + 1e-9) break;
        current = static_cast<int>(i);
    }
    return current;
}

// The reference points into this script, to a key or to the idle one, so it must not outlive the
// script.
const DriveScript::Key& DriveScript::At(double time) const {
    const int i = IndexAt(time);
    return i < 0 ? idle_ : keys_[static_cast<std::size_t>(i)];
}

} // namespace tv
