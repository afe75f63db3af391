#pragma once

namespace tv::tags {

// The project's tags: the names objects are looked up by at run time, kept in one place as
// the layer names are. ("Igrok" means the player.)

/// An object's tag until it is given one.
inline constexpr const char* kUntagged = "Untagged";
/// The player's car root.
inline constexpr const char* kPlayer = "Igrok";
/// The player's engine object; its parent is the player's car root.
inline constexpr const char* kPlayerEngine = "IgrokMotor";
/// The "engine" child of a remote player's car online.
inline constexpr const char* kRemoteEngine = "IgrokMultiplayer";
/// The look pivot of the chase camera on the player's car.
inline constexpr const char* kCameraPivot = "CamPlayer";
/// The scene's main cameras.
inline constexpr const char* kMainCamera = "MainCamera";

} // namespace tv::tags
