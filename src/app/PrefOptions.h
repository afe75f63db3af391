#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tv {

class PreferenceStore;

/// --pref KEY=VALUE: stores a game preference before the first scene, typed as the game
/// stores that key (an int, a float, a text or a 64-bit value in two halves).
struct PrefOptions {
    std::vector<std::string> entries;

    void Register(CLI::App& app);
    /// Empty when every entry names a known key with a value of its type; else the message.
    std::string Check() const;
    /// Writes the entries (after Check).
    void Apply(PreferenceStore& prefs) const;
};

} // namespace tv
