#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputActionMap.h"

namespace tv {

class Input;

/// A set of action maps read from the input system's JSON action-asset form:
/// {"name", "maps": [{"name", "id", "actions": [...], "bindings": [...]}], "controlSchemes"}.
/// Attach it to an Input for its enabled maps to follow the devices each frame.
class InputActionAsset {
public:
    /// Parses the text; `source` names it in errors. On failure logs one error naming the
    /// JSON path ("maps[0].actions[2].type") and returns null; if `error` is given it
    /// receives the same text. A binding whose control cannot be resolved is reported the
    /// same way but only leaves that binding inert.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view source,
                                                      std::string* error = nullptr);
    /// Reads and parses a file.
    static std::unique_ptr<InputActionAsset> Load(const std::filesystem::path& file, std::string* error = nullptr);

    InputActionAsset() = default;
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
    /// Names of the declared control schemes (none for the game's gamepad asset).
    const std::vector<std::string>& controlSchemes() const { return controlSchemes_; }

    /// By name (case-insensitive) or id; a missing map is logged by name unless told not to.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool logIfMissing = true) const;
    /// "Map/Action", or an action name searched in every map.
    InputAction* FindAction(std::string_view path, bool logIfMissing = true) const;

    void Enable();
    void Disable();

    /// The input the asset reads, or null.
    const Input* input() const { return input_; }
    /// Reads as expired once the asset is gone (for subscribers that may outlive it).
    std::weak_ptr<const bool> lifetime() const { return alive_; }

    /// Updates every enabled map from `input` (Input calls this once per frame).
    void UpdateActions(const Input& input);

private:
    friend class Input;
    friend class InputActionParser;
    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<std::string> controlSchemes_;
    Input* input_ = nullptr;  // not owned
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace tv
