#pragma once

namespace tv {

/// The scene's display of the player's nitro heat, which the player's engine writes every
/// physics step (the race HUD's gauge implements it).
class NitroGauge {
public:
    /// Gauge value, 0..100 (100 = about to overheat).
    virtual void SetNitroHeat(float value) = 0;

protected:
    ~NitroGauge() = default;
};

/// The part of the scene that swaps the nitro-charging panel for the nitro control once a
/// car's charge countdown is over (the race's pause controller implements it).
class NitroPanel {
public:
    virtual void startBoost() = 0;

protected:
    ~NitroPanel() = default;
};

/// The respawn control a wrecked player's car is handed to once the wreck is over (the
/// race's restart control on "RestartButton" implements it).
class WreckRespawn {
public:
    /// Puts the wrecked car back at the nearest reset point.
    virtual void RespawnAfterWreck() = 0;

protected:
    ~WreckRespawn() = default;
};

} // namespace tv
