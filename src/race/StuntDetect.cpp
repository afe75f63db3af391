/*
 * Turns the car's wheel contacts, speed and spin into stunt points, game-wide drift and jump
 * totals and one display text. Each accepted physics step runs the drift, jump and flip detectors
 * in turn and then joins their partial texts. A detector gathers into its own fields while its
 * stunt lasts and banks them into the score when the stunt ends; a crash or a switched-off
 * detector discards them instead. The rates and flip templates are read from StuntManager's
 * published copies at each step. Nothing is detected until the delayed sequence begun in Start
 * sets canDetect.
 */
#include "race/StuntDetect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "race/StuntManager.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(StuntDetect)

int& StuntDetect::drift(Engine& engine) { return engine.shared().Get<Shared>().drift; }
// Returns a reference into the engine's shared storage, so DetectJump adds straight to the total
// that the other cars of the same engine use.
int& StuntDetect::jump(Engine& engine) { return engine.shared().Get<Shared>().jump; }

void StuntDetect::Reflect(TypeBuilder<StuntDetect>& b) {
    b.Field("rb", &StuntDetect::rb)
        .Field("vp", &StuntDetect::vp)
        .Field("score", &StuntDetect::score)
        .Field("stunts", &StuntDetect::stunts)
        .Field("doneStunts", &StuntDetect::doneStunts)
        .Field("drifting", &StuntDetect::drifting)
        .Field("driftDist", &StuntDetect::driftDist)
        .Field("driftScore", &StuntDetect::driftScore)
        .Field("endDriftTime", &StuntDetect::endDriftTime)
        .Field("jumpDist", &StuntDetect::jumpDist)
        .Field("jumpTime", &StuntDetect::jumpTime)
        .Field("jumpStart", &StuntDetect::jumpStart)
        .Field("detectDrift", &StuntDetect::detectDrift)
        .Field("detectJump", &StuntDetect::detectJump)
        .Field("detectFlips", &StuntDetect::detectFlips)
        .Field("driftString", &StuntDetect::driftString)
        .Field("jumpString", &StuntDetect::jumpString)
        .Field("flipString", &StuntDetect::flipString)
        .Field("stuntString", &StuntDetect::stuntString)
        .Field("canDetect", &StuntDetect::canDetect)
        .Sequence("AcceptDetect", &StuntDetect::AcceptDetect);
}

void StuntDetect::Start() {
    tr = &transform();
    rb = GetComponent<Rigidbody>();
    vp = GetComponent<VehicleParent>();
    if (!vp || !rb) {
        Log::error("StuntDetect on '" + gameObject().name + "': no " + (vp ? "Rigidbody" : "VehicleParent") +
                   " on the car object; no stunts are detected");
        // Already reported here, so FixedUpdate does not log the same fault again at every step.
        missingCarReported_ = true;
    }
    // Taking the current count as the baseline keeps put-downs from before this point from looking
    // like new ones. One that happens during the start delay is noticed at the first accepted
    // step.
    if (rb) seenPutDowns_ = rb->putDownCount();
    StartSequence(AcceptDetect(), "AcceptDetect");
}

Sequence StuntDetect::AcceptDetect() {
    co_await WaitSeconds{kAcceptDelay};
    canDetect = true;
}

void StuntDetect::FixedUpdate() {
    if (!canDetect) return;
    const VehicleParent* car = vp.get();
    const Rigidbody* body = rb.get();
    if (!car || !body) {
        if (!missingCarReported_)
            Log::error("StuntDetect on '" + gameObject().name + "': the car's VehicleParent or Rigidbody is gone");
        missingCarReported_ = true;
        return;
    }
    // This test must come before the detectors: with the old contacts, the move to the new place
    // could be measured as a jump.
    if (body->putDownCount() != seenPutDowns_) {
        // The car's ground contacts are still those from before it was put down; the next
        // step has the new ones.
        seenPutDowns_ = body->putDownCount();
        StartAfresh(tr ? tr->position() : transform().position());
        return;
    }
    const TimeState& t = time();
    const float timeScale = static_cast<float>(t.timeScale);
    const float stepLength = static_cast<float>(t.fixedDeltaTime);
    const float stepFactor = TimeMaster::inverseFixedTimeFactor(engine());

    // A crash drops the unbanked points of all three detectors, while points already in score
    // stay.
    if (!detectDrift || car->crashing) DropDrift();
    else DetectDrift(*car, timeScale, stepFactor, stepLength);

    if (!detectJump || car->crashing) DropJump();
    else DetectJump(*car, stepLength);

    if (!detectFlips || car->crashing) DropFlips();
    else DetectFlips(*car, *body, stepLength);

    if (car->crashing) {
        stuntString = "Crashed";
    } else {
        // A drift ends when the wheels leave the ground and a jump when they touch it, so the
        // drift and jump texts never need a separator between them.
        const char* separator = !jumpString.empty() && !flipString.empty() ? " + " : "";
        stuntString = driftString + jumpString + separator + flipString;
    }
}

// Sideways speed above the limit refills the hold, and slower grounded steps run it down, so short
// straight stretches join into one drift. With a delay of 50 the car has half a second of game
// time to slide again before the drift is banked. With a delay of 0 no drift ever begins.
void StuntDetect::DetectDrift(const VehicleParent& car, float timeScale, float stepFactor, float stepLength) {
    const float sideways = std::fabs(car.localVelocity.x);
    if (car.groundedWheels >= 1 && sideways > kDriftSpeed) {
        endDriftTime = StuntManager::driftConnectDelayStatic(engine());
    } else if (car.groundedWheels < 1) {
        // Without a wheel on the ground the hold ends at once, so the drift is banked in this same
        // step, before DetectJump runs.
        endDriftTime = 0.f;
    } else {
        // The hold runs down by the step's game time in hundredths of a second.
        endDriftTime = std::max(endDriftTime - timeScale * stepFactor, 0.f);
    }
    drifting = endDriftTime > 0.f;

    if (drifting) {
        // The product timeScale * stepFactor is the step's game time in hundredths of a second. At
        // a rate of 2 and 6 m/s sideways, half a second gives 2 * 6 * 50 = 600 points.
        driftScore += timeScale * StuntManager::driftScoreRateStatic(engine()) * sideways * stepFactor;
        // Distance uses the car's whole speed, not just its sideways part. The text waits for more
        // than 10 m, but a shorter drift still scores.
        driftDist += car.velMag * stepLength;
        if (driftDist > kDriftTextDistance) driftString = "Drift: " + FormatNumber(driftDist, "n0") + " m";
        return;
    }
    // Bank the finished drift; with no drift this adds nothing.
    drift(engine()) += static_cast<int>(driftDist);
    score += driftScore;
    driftDist = 0.f;
    driftScore = 0.f;
    driftString.clear();
}

// Every grounded step moves jumpStart to the car, so in the air it holds the last grounded
// position and the length is a straight line from there. A 30 m jump lasting 1.5 s at a rate of 10
// scores (30 + 1.5) * 10 = 315 points.
void StuntDetect::DetectJump(const VehicleParent& car, float stepLength) {
    const Vector3 position = tr ? tr->position() : transform().position();
    if (car.groundedWheels == 0) {
        jumpDist = math::Distance(jumpStart, position);
        jumpTime += stepLength;
        if (jumpDist > kJumpTextDistance) jumpString = "Jump: " + FormatNumber(jumpDist, "n0") + " m";
        return;
    }
    // The landing step banks the jump; later ground steps add nothing.
    score += (jumpDist + jumpTime) * StuntManager::jumpScoreRateStatic(engine());
    // The total takes whole metres for each jump: 30.9 m adds 30.
    jump(engine()) += static_cast<int>(jumpDist);
    jumpStart = position;
    jumpDist = 0.f;
    jumpTime = 0.f;
    jumpString.clear();
}

// Entries of -1 match no index, so after a crash a new active copy at index 0 is not mistaken for
// one completed earlier.
bool StuntDetect::IsDone(std::size_t activeIndex) const {
    return std::find(doneSource_.begin(), doneSource_.end(), static_cast<int>(activeIndex)) != doneSource_.end();
}

void StuntDetect::DetectFlips(const VehicleParent& car, const Rigidbody& body, float stepLength) {
    // Keeps doneSource_ parallel to doneStunts; an entry without a known source gets -1 and
    // follows no active copy.
    doneSource_.resize(doneStunts.size(), -1);
    // Any wheel on the ground ends the flight and banks it. A copy short of one turn has zero
    // completed turns and scores nothing. 800 degrees with a 360 degree turn, a rate of 0.5 and a
    // multiplier of 1 give 800 * 0.5 * 2 = 800 points.
    if (car.groundedWheels != 0) {
        for (const Stunt& s : stunts)
            score += s.degrees() * s.scoreRate * static_cast<float>(s.completedTurns()) * s.multiplier;
        stunts.clear();
        doneStunts.clear();
        doneSource_.clear();
        flipString.clear();
        return;
    }

    const Vector3 spinAxis = math::Normalized(car.localAngularVel);
    for (const Stunt& t : StuntManager::stuntsStatic(engine())) {
        // With unit vectors the dot product is the cosine of the angle between the axes, so a
        // precision of 0.8 accepts spins within about 37 degrees. One spin can match several
        // templates.
        if (math::Dot(spinAxis, t.rotationAxis) < t.precision) continue;
        const bool active = std::any_of(stunts.begin(), stunts.end(), [&](const Stunt& s) { return s.name == t.name; });
        // Copying the template starts progress at 0. Names are the identity here, so a second
        // template with the same name is not added while the first is active.
        if (!active) stunts.push_back(t);
    }

    const float spin = math::Magnitude(body.angularVelocity());
    for (std::size_t i = 0; i < stunts.size(); ++i) {
        Stunt& s = stunts[i];
        // Radians per second times seconds gives radians. The whole spin counts for each matching
        // copy, not just the part along its axis.
        if (math::Dot(spinAxis, s.rotationAxis) >= s.precision) s.progress += spin * stepLength;
        if (s.degrees() >= s.angleThreshold && !IsDone(i)) {
            Stunt done = s;
            // The copy on the line above reset progress to 0, so it is restored by hand; the move
            // into the list then keeps it.
            done.progress = s.progress;
            doneStunts.push_back(std::move(done));
            doneSource_.push_back(static_cast<int>(i));
        }
    }
    // Completed entries go on following their active copies, so the count in the text can rise
    // from one turn to x2. The indices stay valid because stunts only grows during a flight.
    for (std::size_t k = 0; k < doneStunts.size(); ++k) {
        const int source = doneSource_[k];
        if (source >= 0 && static_cast<std::size_t>(source) < stunts.size())
            doneStunts[k].progress = stunts[static_cast<std::size_t>(source)].progress;
    }
    UpdateFlipString();
}

void StuntDetect::UpdateFlipString() {
    flipString.clear();
    for (std::size_t k = 0; k < doneStunts.size(); ++k) {
        const Stunt& s = doneStunts[k];
        if (k > 0) flipString += " + ";
        flipString += s.name;
        // The count appears from the second turn on: 400 of 360 degrees reads "Roll", 800 reads
        // "Roll x2".
        if (s.degrees() >= 2.f * s.angleThreshold) flipString += " x" + std::to_string(s.completedTurns());
    }
}

void StuntDetect::DropDrift() {
    drifting = false;
    driftDist = 0.f;
    driftScore = 0.f;
    driftString.clear();
}

void StuntDetect::DropJump() {
    jumpDist = 0.f;
    jumpTime = 0.f;
    jumpString.clear();
}

void StuntDetect::StartAfresh(const Vector3& position) {
    // A respawn or a put-down is no flight: the jump and the flips in progress end unscored,
    // and a later jump takes off from where the car was put. A drift in progress keeps what
    // it covered before; the car stands where it was put, so the put-down adds nothing.
    DropJump();
    jumpStart = position;
    stunts.clear();
    doneStunts.clear();
    doneSource_.clear();
    flipString.clear();
}

void StuntDetect::DropFlips() {
    // Completed entries stay listed with what they had gathered; only the active copies go.
    stunts.clear();
    // The indices would otherwise point at whatever copies fill stunts next. The entries left in
    // doneStunts earn no points, since landing scores only stunts.
    doneSource_.assign(doneStunts.size(), -1);
    flipString.clear();
}

} // namespace tv
