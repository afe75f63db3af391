/*
 * Stores the volume flag, then picks at most one sound output for the run and gives it to the
 * engine. A recording path wins over the window's sound card; with neither, no module is added.
 * Parsing must come before AddOutput, which reads the fields it fills.
 */
#include "app/AudioOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "platform/audio/WavFileSink.h"
#include "platform/audio/desktop/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"

namespace tv {

void AudioOptions::Register(CLI::App& app) {
    app.add_option("--volume", volume, "Master volume 0..1, stored for later runs")->check(CLI::Range(0.0, 1.0));
    app.add_option("--record-audio", recordFile,
                   "Write the mix to this WAV file (48 kHz, 16-bit stereo) instead of the sound card; "
                   "headless runs give the same file for the same seed and script");
}

bool AudioOptions::AddOutput(Engine& engine, bool window) const {
    PreferenceStore& prefs = engine.prefs();
    // Stored before the output is chosen, so the bus below reads the new value back in this same
    // run; it stays stored even when opening the recording fails.
    if (volume) prefs.SetFloat(prefkeys::kMasterVolume, *volume);
    std::unique_ptr<OpenAlAudio> audio;
    if (!recordFile.empty()) {
        std::string error;
        auto file = WavFileSink::Open(recordFile, OpenAlAudio::kLoopbackRate, error);
        if (!file) {
            std::fprintf(stderr, "torvane: --record-audio: %s\n", error.c_str());
            return false;
        }
        audio = OpenAlAudio::CreateRecording(std::move(file));
    } else if (window) {
        audio = OpenAlAudio::Create();
    } else {
        return true;  // headless and unrecorded: the sources keep their state, nothing plays
    }
    // Set before the move, which leaves `audio` null.
    audio->bus().masterVolume = prefs.GetFloat(prefkeys::kMasterVolume, prefkeys::kMasterVolumeDefault);
    engine.AddModule(std::move(audio));
    return true;
}

} // namespace tv
