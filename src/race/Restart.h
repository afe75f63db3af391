#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/NitroGauge.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Collider;

/// Puts the player's car back on the road at the nearest reset point that no other car
/// stands on (the nearest of all when every one is taken): asked for by
/// the on-screen restart control, the gamepad restart action and, after a wreck, by the
/// engine. It also lets the car go at the race start. Sits on the race UI object
/// "RestartButton", where the other parts look for it.
class Restart : public Component, public WreckRespawn {
    TV_COMPONENT(Restart, Component)
public:
    static void Reflect(TypeBuilder<Restart>& b);

    /// The scene the race restarts into.
    static constexpr const char* kRaceScenePath = "Torvane/GAME";
    /// Game seconds from the first frame until the car is let go (the start countdown).
    static constexpr double kFirstStartDelay = 5.0;
    /// Game seconds the car stays frozen after being put down.
    static constexpr double kUnfreezeDelay = 0.1;

    /// Root object of the player's car; the parent of the "IgrokMotor" object when unset.
    Ref<GameObject> gg;
    /// Reset points along the track, in track order (scene data).
    std::vector<Ref<GameObject>> allResetsPositions;
    /// World position of the reset point chosen last, metres; the origin until then.
    Vector3 closes{0.f, 0.f, 0.f};
    /// Local Euler angles of the reset point chosen last, degrees; 0 until then.
    float localRotX = 0.f;
    float localRotY = 0.f;
    float localRotZ = 0.f;

    /// Respawns the car at the nearest reset point. The flag only says who asked.
    void restartTouchedd(bool fromWreck);
    /// A wrecked player's car, once its wreck is over: restartTouchedd(true).
    void RespawnAfterWreck() override { restartTouchedd(true); }
    /// Reloads the race scene in place of every open scene.
    void RestartLevel();
    /// Chooses the reset point nearest to the car (the earlier one on a tie) that has no
    /// other car within the AI put-down's clearance, keeps its position and angles, and
    /// returns the kept position.
    Vector3 FindTarget();

    void Start() override;
    void Update() override;

private:
    /// FindTarget's work; false (and logged) when the list has an empty entry.
    bool ChooseNearest();
    /// Another car's body lies within the clearance of `point`.
    bool Taken(const Vector3& point);
    void SetKinematic(bool kinematic) const;
    Sequence WaitForFirstStart();
    Sequence WaitForRestart();
    Sequence WaitForKinematic();
    std::vector<Ref<Collider>> overlaps_;  // scratch of Taken
};

} // namespace tv
