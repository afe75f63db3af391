#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/MathTypes.h"
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tv {

/// Scripted driving wishes for headless runs: key frames, each held until the next.
class DriveScript {
public:
    struct Key {
        double t = 0.0;       // seconds of level time, >= 0, non-decreasing
        float accel = 0.f;    // throttle, -1..1
        float brake = 0.f;    // brake, -1..1
        float steer = 0.f;    // steering, -1..1 (positive = right)
        float ebrake = 0.f;   // handbrake, 0..1
        bool boost = false;   // nitro button held
        float pitch = 0.f;    // air-control pitch, -1..1
        float yaw = 0.f;      // air-control yaw, -1..1
        float roll = 0.f;     // air-control roll, -1..1
        /// Legacy button pressed for one frame when this key frame starts ("Reset Rotation").
        std::string press;
        /// Puts the car at `placePos` (m), turned by `placeEuler` (degrees), moving at
        /// `placeVel` (m/s), when this key frame starts (test runs only).
        bool place = false;
        Vector3 placePos{0.f};
        Vector3 placeEuler{0.f};
        Vector3 placeVel{0.f};
    };

    /// Parses a JSON array of {"t", "accel", "brake", "steer", "ebrake", "boost", "pitch",
    /// "yaw", "roll", "press", "place": {"pos", "euler", "vel"}}; missing wishes are 0 / false. On error returns nullopt and `error` names the source and the
    /// JSON path ("drive.json: /2/accel: expected a number").
    static std::optional<DriveScript> Parse(const nlohmann::json& data, const std::string& source,
                                            std::string& error);
    static std::optional<DriveScript> Load(const std::filesystem::path& file, std::string& error);

    /// The key in force at `time` (the last one with t <= time; all zero before the first).
    const Key& At(double time) const;
    /// Index of that key, -1 before the first.
    int IndexAt(double time) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
    Key idle_;
};

} // namespace tv
