#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Curve.h"
#include "platform/core/JsonReader.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tv {

class Engine;
class GameObject;
class Transform;

/// A stored object tree: names, tags, layers, active flags, local poses, components with
/// their fields, children. Instantiating copies it into a scene; references inside the tree
/// point into the copy, references to objects outside it are kept.
///
/// Data form (also the car template files):
///   { "name": "...", "tag": "...", "layer": "Default" | 0, "active": true,
///     "position": [x,y,z], "rotation": [ex,ey,ez] | [x,y,z,w], "scale": [x,y,z],
///     "components": [ { "type": "Wheel", "enabled": true, "<field>": value, ... } ],
///     "children": [ <node>, ... ] }
/// References are object paths relative to the root ("" = the root, "Body/FL", "a#1" for
/// the second component of the field's type on "a").
class ObjectTemplate {
public:
    /// Deepest object tree a template may hold, levels of "children" (the root is level 1).
    static constexpr int kMaxLevels = 64;
    /// Reading limits of template and kit files: each tree level is two JSON levels (the
    /// node and its "children" array), and a field's value (a curve's keys) adds a few more.
    static constexpr JsonReader::Limits kFileLimits{2 * kMaxLevels + 8, 16u << 20};

    ObjectTemplate() = default;

    /// Checks the tree against the component types (unknown types or fields, wrong value
    /// types, dangling paths); on failure returns nullopt and sets `error` to
    /// "<source>: <JSON path>: <what>".
    static std::optional<ObjectTemplate> FromJson(nlohmann::json data, std::string source,
                                                  const TypeRegistry& types, std::string& error);
    /// Reads and checks a JSON file.
    static std::optional<ObjectTemplate> LoadFile(const std::filesystem::path& file, const TypeRegistry& types,
                                                  std::string& error);
    /// A template of a live object tree, as it stands now.
    static ObjectTemplate Capture(GameObject& root);

    /// Builds the copy: objects, then components (fields set), then Awake and OnEnable of
    /// every component in tree order. Uses the engine's type registry for type names.
    GameObject& Build(Engine& engine, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr) const;

    const nlohmann::json& data() const { return data_; }
    const std::string& source() const { return source_; }
    /// Root object name.
    std::string name() const;

private:
    nlohmann::json data_;
    std::string source_;
    std::vector<Ref<Object>> externals_;
    TypeRegistry ownTypes_;
    /// The distinct curves its copies were given so far: each copy's curves share these
    /// keys instead of holding keys of their own (the template's data never changes).
    mutable std::vector<Curve> curves_;
};

} // namespace tv
