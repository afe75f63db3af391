#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tv {

class PreferenceStore;

/// The control-type flag: until the settings screen exists, `--control-type gamepad|touch`
/// stores the choice in the "ControlType" preference (1 gamepad, 0 touch), where it stays
/// for later runs.
struct ControlOptions {
    /// "gamepad", "touch", or empty to leave the stored choice alone.
    std::string controlType;

    void Register(CLI::App& app);
    /// Writes the preference when the flag was given.
    void Apply(PreferenceStore& prefs) const;
};

} // namespace tv
