/*
 * Adds the --control-type flag and, after parsing, writes the choice as an integer preference; an
 * empty string means the flag was not given.
 */
#include "app/ControlOptions.h"

#include <CLI/CLI.hpp>

#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"

namespace tv {

void ControlOptions::Register(CLI::App& app) {
    app.add_option("--control-type", controlType,
                   "Driving controls, stored for later runs: gamepad (the action map) or touch (on-screen "
                   "controls; the keyboard works with either)")
        ->check(CLI::IsMember({"gamepad", "touch"}));
}

void ControlOptions::Apply(PreferenceStore& prefs) const {
    if (controlType.empty()) return;
    // The IsMember check lets only two words through, so whatever is not "gamepad" here is "touch"
    // and is stored as 0.
    prefs.SetInt(prefkeys::kControlType, controlType == "gamepad" ? 1 : 0);
}

} // namespace tv
