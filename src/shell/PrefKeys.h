#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Every preference key the game reads or writes, exactly as stored (spelling included:
/// "Antialising", "skinDeffault"), with the value readers assume when the key is absent.
/// Keys are case-sensitive. Game code names keys through these constants only.
namespace tv::prefkeys {

// --- int: build index of the scene the loading screen loads next (1 menu, 2 free ride /
// online world, 3 car choosing, 4 race). Default 0.
inline constexpr std::string_view kScene = "Scene";
inline constexpr std::int32_t kSceneDefault = 0;

// --- int: 1 single-player drive, 2 online. Default 0.
inline constexpr std::string_view kGameType = "GameType";
inline constexpr std::int32_t kGameTypeDefault = 0;

// --- int: 1 while the player is in an online room, 0 offline. Default 0.
inline constexpr std::string_view kIsMultiplayer = "isMultiplayer";
inline constexpr std::int32_t kIsMultiplayerDefault = 0;

// --- int: target frame rate, 30 or 60 (frames per second). Default 0.
inline constexpr std::string_view kFramerate = "Framerate";
inline constexpr std::int32_t kFramerateDefault = 0;

// --- int: render-scale level, 0 low, 1 medium, 2 high. Default 1.
inline constexpr std::string_view kResolution = "Resolution";
inline constexpr std::int32_t kResolutionDefault = 1;

// --- int: main-light shadow level, 0 off, 1 medium, 2 high. Default 1.
inline constexpr std::string_view kShadows = "Shadows";
inline constexpr std::int32_t kShadowsDefault = 1;

// --- int: 1 lens flare and motion blur on, 0 off. Default 0.
inline constexpr std::string_view kEffects = "Effects";
inline constexpr std::int32_t kEffectsDefault = 0;

// --- int: graphics quality, 1 selects quality level 0, anything else level 1. Default 1.
inline constexpr std::string_view kPosteffects = "Posteffects";
inline constexpr std::int32_t kPosteffectsDefault = 1;

// --- float: 0.0 antialiasing off, 1.0 on; the slider stores 0.0 to 3.0. Default 0.0.
inline constexpr std::string_view kAntialising = "Antialising";
inline constexpr float kAntialisingDefault = 0.f;

// --- float: master volume of everything the game plays, 0.0 silent to 1.0 full. Default 1.0.
inline constexpr std::string_view kMasterVolume = "MasterVolume";
inline constexpr float kMasterVolumeDefault = 1.f;

// --- int: 0 touch controls, 1 gamepad. Default 0.
inline constexpr std::string_view kControlType = "ControlType";
inline constexpr std::int32_t kControlTypeDefault = 0;

// --- string: the signed-in player's game-services id and display name. Default "".
inline constexpr std::string_view kUserID = "UserID";
inline constexpr std::string_view kUserName = "UserName";

// --- string: decimal number of the selected race, from 1 ("1", "2", ...). Default "".
inline constexpr std::string_view kCurrentRaceID = "CurrentRaceID";

// --- int: index of the chosen car, 0 (paint under "colorTrophyTruck") or 1 (paint under
// "colorTeshka"). Default 0.
inline constexpr std::string_view kPlayerCar = "PlayerCar";
inline constexpr std::int32_t kPlayerCarDefault = 0;

// --- 64-bit values stored through LongPrefs as two int entries (key + "_lowBits",
// key + "_highBits"). All default to 0.
/// Index of the chosen car, written together with "PlayerCar".
inline constexpr std::string_view kSkinDeffault = "skinDeffault";
/// Index of the chosen driver dance.
inline constexpr std::string_view kDanceDeffault = "danceDeffault";
/// Position selected in the race list when it was built (always 0; nobody reads it).
inline constexpr std::string_view kRaceDeffault = "raceDeffault";
inline constexpr std::int64_t kLongDefault = 0;

// --- string: paint choice of car 0 and car 1, "<car index> <paint index>" in decimal.
// Default: the "skinDeffault" value, a space and "0" (see PaintPrefs).
inline constexpr std::string_view kColorTrophyTruck = "colorTrophyTruck";
inline constexpr std::string_view kColorTeshka = "colorTeshka";

// --- string: cached race-time texts, one pair of keys per race. Default "".
inline constexpr std::string_view kRaceTimePrefix = "RaceTime 1 ";
inline constexpr std::string_view kRaceTimePlacePrefix = "RaceTime Place 1 ";

/// Key of the cached best-time text ("mm:ss:hh", or "00:00:00" without a record) of one
/// race. `raceIndex` is the race number minus 1 (the first race is 0): "RaceTime 1 0".
std::string RaceTimeKey(int raceIndex);

/// Key of the cached finishing-place text stored with that record: "RaceTime Place 1 0".
std::string RaceTimePlaceKey(int raceIndex);

} // namespace tv::prefkeys
