#pragma once

namespace tv {

class Engine;

/// Where the shell's navigation controls lead: each change goes through the loading scene
/// (SceneFlow) after writing the preferences the next scenes read ("GameType" 1 for a
/// single-player drive, 2 online; "isMultiplayer" 0 for an offline one).
class ShellNavigation {
public:
    static constexpr int kMenuScene = 1;
    static constexpr int kWorldScene = 2;
    static constexpr int kCarChoosingScene = 3;
    static constexpr int kRaceScene = 4;
    static constexpr int kSinglePlayer = 1;
    static constexpr int kOnline = 2;

    static void ToMenu(Engine& engine);
    static void ToRaceChoosing(Engine& engine);
    static void ToCarChoosing(Engine& engine);
    static void ToGame(Engine& engine);
    static void ToFreeride(Engine& engine);
    static void ToMultiplayer(Engine& engine);
    /// The active scene again, as a single-player drive.
    static void ToRestart(Engine& engine);
    static void SetGameType(Engine& engine, int gameType);
    /// Loads the scene one build index below the active one directly.
    static void GoToPreviousScene(Engine& engine);
};

} // namespace tv
