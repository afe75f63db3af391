/*
 * Turns a JSON array of steps into a UiScript and refuses the whole script at the first mistake.
 * Load reads the file and hands the data to Parse, which walks the keys of each step, checks
 * values with SceneText and Seconds and fills a Step whose unset fields keep their defaults. Parse
 * reports a mistake through the error string, as the file name plus a path into the JSON. Code
 * that runs the steps can build on the checks made here, such as known key names.
 */
#include "content/UiScript.h"

#include <cmath>

#include "platform/core/JsonReader.h"
#include "platform/input/KeyCode.h"

namespace tv {

namespace {

using nlohmann::json;

// Brings both spellings of a scene to text: "Menu" stays as it is and build index 3 becomes "3". A
// fraction, a boolean or an empty string is refused; since an empty scene means no condition,
// letting one through would drop the check unnoticed.
bool SceneText(const json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_number_integer()) out = std::to_string(v.get<long long>());
    else return false;
    return !out.empty();
}

// Zero passes for a wait and fails for a timeout, which is what strictlyPositive selects. A number
// is stored in out even when it is then refused, so the result must be looked at first.
bool Seconds(const json& v, double& out, bool strictlyPositive) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && (strictlyPositive ? out > 0.0 : out >= 0.0);
}

} // namespace

std::optional<UiScript> UiScript::Load(const std::filesystem::path& file, std::string& error) {
    // Steps nest an "expect" object with "prefs" in it: a few levels, some to spare.
    auto data = JsonReader::ReadFile(file, JsonReader::Limits{16, 4u << 20}, error);
    if (!data) return std::nullopt;
    return Parse(*data, file.string(), error);
}

std::optional<UiScript> UiScript::Parse(const json& data, const std::string& file, std::string& error) {
    if (!data.is_array()) {
        error = file + ": /: a ui-script is a JSON array of steps";
        return std::nullopt;
    }
    UiScript script;
    script.file = file;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& s = data[i];
        // Steps count from 0, so a bad wait in the third step of walk.json is reported as
        // walk.json: /2/wait followed by the reason.
        const std::string where = file + ": /" + std::to_string(i);
        if (!s.is_object()) {
            error = where + ": expected an object";
            return std::nullopt;
        }
        Step step;
        step.source = s;
        int actions = 0;
        // The JSON library keeps object keys sorted by default, so with several mistakes in a step
        // the alphabetically first key is reported, not the first one written.
        for (const auto& [key, v] : s.items()) {
            if (key == "scene") {
                if (!SceneText(v, step.scene)) {
                    error = where + "/scene: must be a scene name or build index";
                    return std::nullopt;
                }
            } else if (key == "wait") {
                if (!Seconds(v, step.wait, false)) {
                    error = where + "/wait: must be a number of seconds >= 0";
                    return std::nullopt;
                }
            } else if (key == "timeout") {
                if (!Seconds(v, step.timeout, true)) {
                    error = where + "/timeout: must be a number of seconds > 0";
                    return std::nullopt;
                }
            } else if (key == "click") {
                // Each action key overwrites step.action, so the counter is what reveals a second
                // one: a step with both click and key reaches 2 and is refused after the loop.
                ++actions;
                step.action = Action::Click;
                if (!v.is_string() || v.get<std::string>().empty()) {
                    error = where + "/click: must be an object path";
                    return std::nullopt;
                }
                step.target = v.get<std::string>();
            } else if (key == "tap") {
                ++actions;
                step.action = Action::Tap;
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
                    error = where + "/tap: must be [x, y] in window pixels";
                    return std::nullopt;
                }
                step.point = Vector2(v[0].get<float>(), v[1].get<float>());
            } else if (key == "key") {
                ++actions;
                step.action = Action::Key;
                // Refusing unknown names here matters later: the runner looks the name up again
                // and dereferences the result without a check.
                if (!v.is_string() || !KeyFromControlName(v.get<std::string>())) {
                    error = where + "/key: must name a key (\"Escape\", \"Space\", \"Enter\", ...)";
                    return std::nullopt;
                }
                step.target = v.get<std::string>();
            } else if (key == "expect") {
                if (!v.is_object()) {
                    error = where + "/expect: must be an object";
                    return std::nullopt;
                }
                for (const auto& [ek, ev] : v.items()) {
                    if (ek == "scene") {
                        if (!SceneText(ev, step.expect.scene)) {
                            error = where + "/expect/scene: must be a scene name or build index";
                            return std::nullopt;
                        }
                    } else if (ek == "prefs") {
                        if (!ev.is_object()) {
                            error = where + "/expect/prefs: must be an object of keys and values";
                            return std::nullopt;
                        }
                        // Booleans, null, arrays and nested objects are refused, because the
                        // runner's comparison is written for numbers and texts.
                        for (const auto& [pk, pv] : ev.items())
                            if (!pv.is_number() && !pv.is_string()) {
                                error = where + "/expect/prefs/" + JsonReader::PointerToken(pk) + ": must be a number or a text";
                                return std::nullopt;
                            }
                        step.expect.prefs = ev;
                    } else if (ek == "active") {
                        if (!ev.is_string() || ev.get<std::string>().empty()) {
                            error = where + "/expect/active: must be an object path";
                            return std::nullopt;
                        }
                        step.expect.active = ev.get<std::string>();
                    } else {
                        error = where + "/expect/" + JsonReader::PointerToken(ek) + ": unknown key (scene, prefs, active)";
                        return std::nullopt;
                    }
                }
            } else {
                error = where + "/" + JsonReader::PointerToken(key) + ": unknown key (scene, wait, click, tap, key, expect, timeout)";
                return std::nullopt;
            }
        }
        if (actions > 1) {
            error = where + ": a step does at most one of click, tap and key";
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

} // namespace tv
