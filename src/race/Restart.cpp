/*
 * Puts the player's car back on the track at a reset point and holds it still for a moment. Start
 * aims the points along the track and starts the timed release, while Update looks for the car
 * until gg is set. A respawn runs through restartTouchedd: ChooseNearest leaves its choice in
 * closes and the three angles, the body is frozen and moved, and WaitForKinematic lets it go.
 */
#include "race/Restart.h"

#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "race/FollowAI.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(Restart)

void Restart::Reflect(TypeBuilder<Restart>& b) {
    b.Field("gg", &Restart::gg)
        .Field("allResetsPositions", &Restart::allResetsPositions)
        .Field("closes", &Restart::closes)
        .Field("localRotX", &Restart::localRotX)
        .Field("localRotY", &Restart::localRotY)
        .Field("localRotZ", &Restart::localRotZ)
        .Method("restartTouchedd", &Restart::restartTouchedd)
        .Method("RestartLevel", &Restart::RestartLevel)
        .Sequence("WaitForFirstStart", &Restart::WaitForFirstStart)
        .Sequence("WaitForRestart", &Restart::WaitForRestart)
        .Sequence("WaitForKinematic", &Restart::WaitForKinematic);
}

void Restart::Start() {
    VehicleParent::playerCarPositions(engine()).clear();
    StartSequence(WaitForFirstStart(), "WaitForFirstStart");
    // Each point looks down the track at the next one; the last keeps its scene rotation.
    for (std::size_t i = 0; i + 1 < allResetsPositions.size(); ++i) {
        GameObject* point = allResetsPositions[i].get();
        const GameObject* next = allResetsPositions[i + 1].get();
        if (!point || !next) {
            // An empty entry in the middle is met twice, first as next and then as point: with
            // entry 3 empty, i = 2 and i = 3 both log index 3, and point 2 keeps its scene
            // rotation.
            Log::error("Restart on '" + gameObject().name + "': allResetsPositions[" +
                       std::to_string(point ? i + 1 : i) + "] is empty");
            continue;
        }
        point->transform().LookAt(next->transform().position(), kVectorUp);
    }
}

void Restart::Update() {
    if (gg) return;
    // The car may be spawned after the race UI; keep looking until it is there.
    if (GameObject* motor = engine().FindWithTag(tags::kPlayerEngine))
        if (Transform* root = motor->transform().parent()) gg = &root->gameObject();
}

bool Restart::Taken(const Vector3& point) {
    // Another car on the point would have the respawned one dropped onto it.
    const Rigidbody* own = gg ? gg->GetComponent<Rigidbody>().get() : nullptr;
    Physics::OverlapSphere(PhysicsWorld::Of(engine()), point, FollowAI::kPutDownClearance, overlaps_);
    for (const Ref<Collider>& c : overlaps_) {
        const Rigidbody* other = c ? c->attachedRigidbody().get() : nullptr;
        // Colliders without a rigidbody do not count, and neither does the player's own body,
        // which may be standing on the very point it is to be reset to.
        if (other && other != own) return true;
    }
    return false;
}

bool Restart::ChooseNearest() {
    if (!gg) return false;
    const Vector3 car = gg->transform().position();
    // The nearest free point; the nearest of all when every one is taken.
    const GameObject* nearest = nullptr;
    const GameObject* nearestFree = nullptr;
    float best = std::numeric_limits<float>::infinity(), bestFree = best;
    for (std::size_t i = 0; i < allResetsPositions.size(); ++i) {
        const GameObject* point = allResetsPositions[i].get();
        if (!point) {
            Log::error("Restart on '" + gameObject().name + "': allResetsPositions[" + std::to_string(i) +
                       "] is empty; the car stays where it is");
            // One empty entry abandons the whole choice, leaving closes and the angles as they
            // were.
            return false;
        }
        const Vector3 p = point->transform().position();
        const float d = glm::length(p - car);
        if (d < best) {
            best = d;
            nearest = point;
        }
        // The distance is compared first, so the overlap query runs only for points that would
        // improve on the best free one.
        if (d < bestFree && !Taken(p)) {
            bestFree = d;
            nearestFree = point;
        }
    }
    // With a taken point at 5, a free one at 9 and a free one at 30, nearest is the first and
    // nearestFree the second, so the car goes to the one at 9.
    if (const GameObject* chosen = nearestFree ? nearestFree : nearest) {
        closes = chosen->transform().position();
        const Vector3 e = chosen->transform().localEulerAngles();
        localRotX = e.x;
        localRotY = e.y;
        localRotZ = e.z;
    }
    return true;
}

// When no choice can be made, the position kept from before is returned.
Vector3 Restart::FindTarget() {
    ChooseNearest();
    return closes;
}

void Restart::SetKinematic(bool kinematic) const {
    if (!gg) return;
    if (auto body = gg->GetComponent<Rigidbody>()) body->SetKinematic(kinematic);
}

void Restart::restartTouchedd(bool) {
    if (!gg) {
        Log::debug("Restart: no player car to respawn yet");
        return;
    }
    if (!ChooseNearest()) return;
    // Frozen before it is moved, so that gravity and its old speed do not carry the body off while
    // it is being placed.
    SetKinematic(true);
    // The point's local angles serve as the car's world rotation.
    gg->transform().SetRotation(math::Euler(localRotX, localRotY, localRotZ));
    gg->transform().SetPosition(closes);
    StartSequence(WaitForKinematic(), "WaitForKinematic");
}

void Restart::RestartLevel() { engine().LoadScene(kRaceScenePath); }

// The release comes after 5 + 0.1 = 5.1 game seconds, since WaitForRestart adds no wait of its own
// before WaitForKinematic. This class does not freeze the car at the start; it only lets it go.
Sequence Restart::WaitForFirstStart() {
    co_await WaitSeconds{kFirstStartDelay};
    StartSequence(WaitForRestart(), "WaitForRestart");
}

Sequence Restart::WaitForRestart() {
    StartSequence(WaitForKinematic(), "WaitForKinematic");
    co_return;
}

Sequence Restart::WaitForKinematic() {
    co_await WaitSeconds{kUnfreezeDelay};
    SetKinematic(false);
}

} // namespace tv
