/*
 * Turns each navigation request into preference writes followed by a scene load. The writes come
 * before the load call, so they are in the store when the next scene reads them. Menu, race
 * choosing and car choosing change no preference.
 */
#include "shell/ShellNavigation.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"
#include "shell/SceneFlow.h"

namespace tv {

void ShellNavigation::ToMenu(Engine& engine) { SceneFlow::LoadThroughLoadingScene(engine, kMenuScene); }

void ShellNavigation::ToRaceChoosing(Engine& engine) { SceneFlow::LoadThroughLoadingScene(engine, kWorldScene); }

void ShellNavigation::ToCarChoosing(Engine& engine) { SceneFlow::LoadThroughLoadingScene(engine, kCarChoosingScene); }

void ShellNavigation::ToGame(Engine& engine) {
    engine.prefs().SetInt(prefkeys::kIsMultiplayer, 0);
    SetGameType(engine, kSinglePlayer);
    SceneFlow::LoadThroughLoadingScene(engine, kRaceScene);
}

void ShellNavigation::ToFreeride(Engine& engine) {
    engine.prefs().SetInt(prefkeys::kIsMultiplayer, 0);
    SetGameType(engine, kSinglePlayer);
    SceneFlow::LoadThroughLoadingScene(engine, kWorldScene);
}

// Writes just the game type; the stored multiplayer flag keeps its value, unlike in ToGame and
// ToFreeride.
void ShellNavigation::ToMultiplayer(Engine& engine) {
    SetGameType(engine, kOnline);
    SceneFlow::LoadThroughLoadingScene(engine, kWorldScene);
}

void ShellNavigation::ToRestart(Engine& engine) {
    SetGameType(engine, kSinglePlayer);
    SceneFlow::LoadThroughLoadingScene(engine, engine.activeScene().buildIndex);
}

void ShellNavigation::SetGameType(Engine& engine, int gameType) { engine.prefs().SetInt(prefkeys::kGameType, gameType); }

// Skips the loading scene and its stored target: from the race scene, index 4, it loads index 3,
// car choosing.
void ShellNavigation::GoToPreviousScene(Engine& engine) { engine.LoadScene(engine.activeScene().buildIndex - 1); }

} // namespace tv
