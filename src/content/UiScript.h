#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/MathTypes.h"

namespace tv {

/// A scripted walk through the game's screens: steps in order, each optionally waiting for
/// a scene and some game seconds, then doing at most one thing (a click on a button by
/// object path, a tap at a window pixel, a key) and optionally checking the state.
struct UiScript {
    enum class Action { None, Click, Tap, Key };

    struct Expect {
        /// Scene name or build index as text; empty = not checked.
        std::string scene;
        /// Preference values by key (number: int or float as stored, text: string).
        nlohmann::json prefs = nlohmann::json::object();
        /// Object path that must be active; empty = not checked.
        std::string active;
        bool any() const { return !scene.empty() || !prefs.empty() || !active.empty(); }
    };

    struct Step {
        /// Scene (name or build index as text) to wait for; empty = any.
        std::string scene;
        /// Game seconds to wait once the scene is there, >= 0.
        double wait = 0.0;
        Action action = Action::None;
        /// Click: object path of the button. Key: the key's name.
        std::string target;
        /// Tap: window pixels, origin bottom left.
        Vector2 point{0.f};
        Expect expect;
        /// Game seconds the step may take before the run fails, > 0.
        double timeout = 30.0;
        /// The step as written, for messages and the flow log.
        nlohmann::json source;
    };

    std::vector<Step> steps;
    std::string file;

    /// Reads a script; on bad input returns none and says why in `error` (file, step, key).
    static std::optional<UiScript> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<UiScript> Parse(const nlohmann::json& data, const std::string& file, std::string& error);
};

} // namespace tv
