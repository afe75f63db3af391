#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tv {

class Engine;

/// The sound flags: `--volume 0..1` stores the master volume in the "MasterVolume"
/// preference (until the settings screen has a slider), and `--record-audio OUT.wav`
/// renders the mix of the run into a WAV file instead of the sound card, headless too.
struct AudioOptions {
    /// The master volume to store, 0..1; empty to keep the stored one.
    std::optional<float> volume;
    /// WAV file for the mix; empty for none.
    std::string recordFile;

    void Register(CLI::App& app);
    /// Stores the volume when given, then adds the sound output the run uses: the
    /// recording when asked for, else the sound card in a window and nothing headless.
    /// False (with a message on stderr) when the recording's file cannot be written.
    bool AddOutput(Engine& engine, bool window) const;
};

} // namespace tv
