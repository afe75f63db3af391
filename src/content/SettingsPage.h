#pragma once

namespace tv {

class AppSettings;
class Engine;
class GameObject;
class SettingsScreen;

/// The settings page of the menu and the pause menu: seven rows with minus and plus and the
/// antialiasing slider, bound to a SettingsScreen on the page and to the scene's AppSettings.
/// Built hidden; the caller adds its own BACK.
class SettingsPage {
public:
    static GameObject& Build(Engine& e, GameObject& canvas, AppSettings& shell);
};

} // namespace tv
