#pragma once

namespace tv {

class AppSettings;
class Engine;
class GameObject;

/// The menu's race-choosing page: the race list (RaceScrollList, ten rows with the player's
/// time and place), a START control bound to the shell's toGame, and the menu's leaderboard
/// panel that a row's LEADERS button opens.
class RaceListPage {
public:
    /// Builds the page (inactive) and the leaderboard panel on `canvas`; returns the page.
    static GameObject& Build(Engine& e, GameObject& canvas, AppSettings& shell);
};

} // namespace tv
