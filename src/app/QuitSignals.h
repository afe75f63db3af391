#pragma once

namespace tv {

/// Ctrl+C (SIGINT) and SIGTERM end `torvane` the way closing the window does, in every
/// state of the game: the main loop finishes its frame and returns, so telemetry and result
/// files are complete and the run's summary is printed. A second signal while the first is
/// still waiting ends the program at once. The handlers replace any inherited disposition,
/// so a game started in the background by a script still ends on SIGINT.
class QuitSignals {
public:
    /// Installs the handlers; call before the window opens (the window library then leaves
    /// them in place).
    static void Install();
    /// True once a signal asked the program to end.
    static bool Requested();
};

} // namespace tv
