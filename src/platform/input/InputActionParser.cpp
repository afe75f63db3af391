/*
 * Turns JSON text into an InputActionAsset with its maps, actions, bindings and input sources.
 * Parse checks the root and creates each map, then ReadMap fills it: actions first, because
 * bindings refer to them by name, then bindings in array order, because composite parts belong to
 * the composite before them. The small readers throw ParseFailure with the JSON path of the bad
 * value, and Parse turns that into an error text and a null result. A control path that does not
 * resolve is only logged, and parsing goes on.
 */
#include "platform/input/InputActionParser.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"

namespace tv {
namespace {

using nlohmann::json;

/// Thrown inside the parser only; carries the JSON path and what was wrong there.
struct ParseFailure : std::runtime_error {
    // The root's path is the empty string, which would leave the message with no location, so it
    // is shown as "/".
    ParseFailure(const std::string& where, const std::string& what)
        : std::runtime_error((where.empty() ? "/" : where) + ": " + what) {}
};

std::string TypeName(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

// Optional covers absence only: a key that is present with another type still throws, so "id":
// null fails with "expected a string, got null".
std::string Str(const json& obj, const std::string& where, const char* key, bool required,
                std::string fallback = {}) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) throw ParseFailure(where, std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!it->is_string()) throw ParseFailure(where + "/" + key, "expected a string, got " + TypeName(*it));
    return it->get<std::string>();
}

bool Bool(const json& obj, const std::string& where, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_boolean()) throw ParseFailure(where + "/" + key, "expected true or false, got " + TypeName(*it));
    return it->get<bool>();
}

// Returns a reference into `obj`, or to the static empty array when an optional key is absent, so
// callers can loop without a null check. `obj` must outlive the result.
const json& Array(const json& obj, const std::string& where, const char* key, bool required) {
    static const json kEmpty = json::array();
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) throw ParseFailure(where, std::string("missing \"") + key + "\"");
        return kEmpty;
    }
    if (!it->is_array()) throw ParseFailure(where + "/" + key, "expected an array, got " + TypeName(*it));
    return *it;
}

void RequireObject(const json& j, const std::string& where) {
    if (!j.is_object()) throw ParseFailure(where, "expected an object, got " + TypeName(j));
}

// Builds paths step by step: At("", "maps", 0) gives "/maps/0", and passing that back with
// "actions" and 2 gives "/maps/0/actions/2".
std::string At(const std::string& where, const char* key, std::size_t i) {
    return where + "/" + key + "/" + std::to_string(i);
}

InputActionType ActionType(const std::string& text, const std::string& where) {
    if (text == "Button") return InputActionType::Button;
    if (text == "Value") return InputActionType::Value;
    if (text == "PassThrough") return InputActionType::PassThrough;
    throw ParseFailure(where, "expected \"Button\", \"Value\" or \"PassThrough\", got \"" + text + "\"");
}

/// "2DVector(mode=2)" -> kind "2DVector", mode 2.
void CompositeKind(const std::string& path, const std::string& where, std::string& kind, int& mode) {
    // For "2DVector(mode=2)" the parenthesis is at 8 and "mode=" at 9, so the digit is read at 9 +
    // 5 = 14. With no parenthesis, substr takes the whole path and the mode stays 1.
    const auto paren = path.find('(');
    kind = path.substr(0, paren);
    if (kind == "Dpad") kind = "2DVector";
    if (kind == "Axis") kind = "1DAxis";
    if (kind != "2DVector" && kind != "1DAxis")
        throw ParseFailure(where, "unknown composite \"" + path + "\" (known: 2DVector, 1DAxis)");
    mode = 1;
    if (paren == std::string::npos) return;
    const auto key = path.find("mode=", paren);
    if (key == std::string::npos) return;
    // A path that ends right after "mode=" yields '?', which sorts above '2' and so fails the
    // range check below instead of reading past the end.
    const char c = key + 5 < path.size() ? path[key + 5] : '?';
    if (c < '0' || c > '2') throw ParseFailure(where, "composite mode must be 0, 1 or 2 in \"" + path + "\"");
    mode = c - '0';
}

/// Resolves a control path, or reports it and leaves the binding inert.
std::optional<InputControl> Control(const std::string& path, const std::string& where, std::string_view source) {
    std::string why;
    auto control = InputControl::Parse(path, why);
    if (!control) Log::error("input actions " + std::string(source) + ": " + where + "/path: " + why);
    return control;
}

void ReadMap(InputActionMap& map, const json& jm, const std::string& where,
             std::string_view source) {
    const json& actions = Array(jm, where, "actions", false);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string at = At(where, "actions", i);
        const json& ja = actions[i];
        RequireObject(ja, at);
        std::string name = Str(ja, at, "name", true);
        if (name.empty()) throw ParseFailure(at + "/name", "an action needs a name");
        // Finding nothing is the normal case here, so the lookup is told not to log.
        if (map.FindAction(name, false)) throw ParseFailure(at + "/name", "a second action named \"" + name + "\"");
        const InputActionType type = ActionType(Str(ja, at, "type", false, "Value"), at + "/type");
        map.AddAction(std::make_unique<InputAction>(map, std::move(name), Str(ja, at, "id", false), type,
                                                    Str(ja, at, "expectedControlType", false),
                                                    Str(ja, at, "processors", false), Str(ja, at, "interactions", false),
                                                    Bool(ja, at, "initialStateCheck")));
    }

    const json& bindings = Array(jm, where, "bindings", false);
    // State carried from one binding to the next while a composite's parts are collected.
    // `inComposite` is separate from `compositeAction` because a composite that names no action
    // still has its parts checked; the collected source is then dropped.
    InputAction* compositeAction = nullptr;
    InputAction::Source composite;
    bool inComposite = false;
    // Hands over the collected composite, if it has an action, and resets the source so that no
    // part or mode leaks into the next one. Calling it with nothing collected does no harm.
    auto flushComposite = [&] {
        if (compositeAction) compositeAction->AddSource(std::move(composite));
        compositeAction = nullptr;
        composite = {};
    };
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const std::string at = At(where, "bindings", i);
        const json& jb = bindings[i];
        RequireObject(jb, at);
        InputBinding b;
        b.name = Str(jb, at, "name", false);
        b.id = Str(jb, at, "id", false);
        b.path = Str(jb, at, "path", true);
        b.interactions = Str(jb, at, "interactions", false);
        b.processors = Str(jb, at, "processors", false);
        b.groups = Str(jb, at, "groups", false);
        b.action = Str(jb, at, "action", false);
        b.isComposite = Bool(jb, at, "isComposite");
        b.isPartOfComposite = Bool(jb, at, "isPartOfComposite");
        if (b.isComposite && b.isPartOfComposite)
            throw ParseFailure(at, "a binding cannot be a composite and a part of one");

        // "Map/Action" names the same map's action too.
        std::string actionName = b.action;
        // In map "Player", "Player/Jump" loses 6 + 1 characters and becomes "Jump". Another map's
        // prefix is left in place.
        if (actionName.starts_with(map.name() + "/")) actionName.erase(0, map.name().size() + 1);
        InputAction* action = actionName.empty() ? nullptr : map.FindAction(actionName, false);
        if (!actionName.empty() && !action)
            throw ParseFailure(at + "/action", "no action \"" + b.action + "\" in map \"" + map.name() + "\"");

        // The position this binding will take when AddBinding appends it at the end of the pass,
        // so it must be read before that. A composite's source records the index of the composite
        // binding, not of its parts.
        const std::size_t index = map.bindings().size();
        if (b.isPartOfComposite) {
            // A part's control goes to the action named by the composite binding. The part's own
            // action name is checked above but not used for routing.
            if (!inComposite) throw ParseFailure(at, "a composite part with no composite binding before it");
            auto control = Control(b.path, at, source);
            std::optional<InputControl>* slot = nullptr;
            if (composite.compositeKind == "2DVector") {
                if (b.name == "up") slot = &composite.up;
                else if (b.name == "down") slot = &composite.down;
                else if (b.name == "left") slot = &composite.left;
                else if (b.name == "right") slot = &composite.right;
            } else {
                if (b.name == "negative") slot = &composite.negative;
                else if (b.name == "positive") slot = &composite.positive;
            }
            if (!slot)
                throw ParseFailure(at + "/name", "\"" + b.name + "\" is not a part of a " + composite.compositeKind +
                                                     " composite");
            *slot = std::move(control);
        } else {
            // A binding that is not a part ends the composite before it, so that one must be
            // handed over before its state is overwritten.
            flushComposite();
            inComposite = b.isComposite;
            if (b.isComposite) {
                CompositeKind(b.path, at + "/path", composite.compositeKind, composite.mode);
                composite.bindingIndex = index;
                // May be null, in which case flushComposite adds no source.
                compositeAction = action;
            } else if (action) {
                InputAction::Source s;
                s.control = Control(b.path, at, source);
                s.bindingIndex = index;
                action->AddSource(std::move(s));
            }
        }
        // Every binding is kept in the map, even one with no action or an unresolved control. `b`
        // is moved from here, so nothing may read it afterwards.
        map.AddBinding(std::move(b));
    }
    // No further binding follows to close a composite at the end of the array, so it is handed
    // over here.
    flushComposite();
}

} // namespace

// On failure sets `error` and returns null without logging it, which is left to the caller; on
// success `error` is untouched.
std::unique_ptr<InputActionAsset> InputActionParser::Parse(std::string_view text, std::string_view source,
                                                           std::string& error) {
    const std::string prefix = "input actions " + std::string(source) + ": ";
    // The asset nests maps, actions and bindings: five levels, a few to spare.
    std::string readError;
    auto parsed = JsonReader::Parse(text, std::string(source), JsonReader::Limits{8, 4u << 20}, readError);
    if (!parsed) {
        error = "input actions " + readError;
        return nullptr;
    }
    const json& root = *parsed;
    // Each map keeps a reference to its asset and each action one to its map, so both live on the
    // heap, where their addresses hold when the asset is returned or `maps_` grows.
    auto asset = std::make_unique<InputActionAsset>();
    try {
        RequireObject(root, "");
        asset->name_ = Str(root, "", "name", false);
        const json& maps = Array(root, "", "maps", true);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            const std::string at = At("", "maps", i);
            RequireObject(maps[i], at);
            std::string name = Str(maps[i], at, "name", true);
            // FindActionMap also matches ids and ignores case, so "player" after "Player" is
            // refused, as is a name equal to an earlier map's id.
            if (asset->FindActionMap(name, false)) throw ParseFailure(at + "/name", "a second map named \"" + name + "\"");
            asset->maps_.push_back(std::make_unique<InputActionMap>(*asset, std::move(name), Str(maps[i], at, "id", false)));
            ReadMap(*asset->maps_.back(), maps[i], at, source);
        }
        const json& schemes = Array(root, "", "controlSchemes", false);
        for (std::size_t i = 0; i < schemes.size(); ++i) {
            const std::string at = At("", "controlSchemes", i);
            RequireObject(schemes[i], at);
            // Only a scheme's name is stored; its other keys are ignored.
            asset->controlSchemes_.push_back(Str(schemes[i], at, "name", true));
        }
    } catch (const ParseFailure& e) {
        // Leaving here also frees the partly built asset, so a caller gets a complete asset or
        // none.
        error = prefix + e.what();
        return nullptr;
    }
    return asset;
}

} // namespace tv
