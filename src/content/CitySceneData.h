#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/MathTypes.h"

namespace tv {

class Component;

/// The city scenes' tuning, kept as data (assets/scenes/city.json): the stunt rules
/// ("stunts": StuntManager fields, the flips among them) and the chase camera ("camera":
/// "start", the camera's first position in the spawn's frame, metres; "follow",
/// SmoothFollow fields).
class CitySceneData {
public:
    static constexpr const char* kFile = "scenes/city.json";

    /// Reads the file; nullopt with "<file>: <JSON pointer>: <what>" in `error`.
    static std::optional<CitySceneData> Load(const std::filesystem::path& file, std::string& error);
    /// The same from text (`source` names it in messages).
    static std::optional<CitySceneData> Parse(std::string_view text, const std::string& source, std::string& error);

    /// Sets the fields under "stunts" on `manager` (a StuntManager). False with the place
    /// of the first bad field in `error`; the fields before it are set.
    bool ApplyStunts(Component& manager, std::string& error) const;
    /// Sets the fields under "camera"/"follow" on `follow` (a SmoothFollow), as above.
    bool ApplyFollow(Component& follow, std::string& error) const;
    /// The camera's first position in the spawn's frame, metres.
    const Vector3& cameraStart() const { return cameraStart_; }

private:
    bool Apply(Component& c, const char* pointer, std::string& error) const;

    nlohmann::json data_;
    std::string source_;
    Vector3 cameraStart_{0.f};
};

} // namespace tv
