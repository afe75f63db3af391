/*
 * Tracks a car's progress along the race line by projecting it onto one segment at a time. Each
 * frame the projection is found first, then used to decide on the next segment or lap, and finally
 * turned into a timed report for the rank manager. The order matters, because each stage reads
 * what the one before it stored. An index outside the line disables the component.
 */
#include "race/TrackPoint.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "race/Player.h"
#include "race/RankManager.h"
#include "race/WaypointsManager.h"

namespace tv {

TV_DEFINE_COMPONENT(TrackPoint)

void TrackPoint::Reflect(TypeBuilder<TrackPoint>& b) {
    b.Field("ShowLine", &TrackPoint::ShowLine)
        .Field("lapCounter", &TrackPoint::lapCounter)
        .Field("trackPoint", &TrackPoint::trackPoint)
        .Field("activeWaypointIndex", &TrackPoint::activeWaypointIndex)
        .Field("lineStart", &TrackPoint::lineStart)
        .Field("lineEnd", &TrackPoint::lineEnd)
        .Field("distanceToEndPoint", &TrackPoint::distanceToEndPoint)
        .Field("timePassed", &TrackPoint::timePassed)
        .Method("SetActiveWaypoint", &TrackPoint::SetActiveWaypoint);
}

void TrackPoint::Start() { trackPoint = &engine().CreateGameObject(kMarkerPrefix + gameObject().name); }

void TrackPoint::Update() {
    // Free ride has no rank manager: nobody to report to, so no tracking either.
    if (!RankManager::instance(engine())) return;
    if (!SetPosition()) return;
    SetActiveWaypoint();
    Report();
    // ShowLine: the platform has no debug-line drawing yet; the projection is still on
    // show through the marker object.
}

bool TrackPoint::SetPosition() {
    const WaypointsManager* line = WaypointsManager::instance(engine()).get();
    const std::size_t count = line ? line->waypoints.size() : 0;
    const int i = activeWaypointIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= count) {
        Stop("waypoint index " + std::to_string(i) + " is outside the race line of " + std::to_string(count) +
             " waypoints" + (line ? "" : " (the scene has no WaypointsManager)") +
             "; the line needs at least " + std::to_string(kLapEndIndex + 1) + " waypoints");
        return false;
    }
    const GameObject* start = line->waypoints[i].get();
    // The last waypoint has no successor and serves as its own end. With exactly 60 waypoints, the
    // segment at index 59 therefore has no length.
    const GameObject* end = static_cast<std::size_t>(i) + 1 < count ? line->waypoints[i + 1].get() : start;
    // A waypoint destroyed this frame is gone from the line at its next rebuild.
    if (!start || !end) return false;

    lineStart = start->transform().position();
    lineEnd = end->transform().position();
    // The direction runs from end to start, but it is used twice, so its sign cancels. For a
    // segment from (0,0,0) to (10,0,0) and a car at (4,0,3), the dot product is -4 and the point
    // is (4,0,0).
    const Vector3 d = math::Normalized(lineStart - lineEnd);
    Vector3 p = lineStart + d * math::Dot(transform().position() - lineStart, d);
    // The point lies on the segment's endless line, so clamping each axis stops it at an end. A
    // car at x = 12 is held at x = 10, which makes the distance 0 and completes the segment.
    for (int k = 0; k < 3; ++k)
        p[k] = std::clamp(p[k], std::min(lineStart[k], lineEnd[k]), std::max(lineStart[k], lineEnd[k]));
    projected_ = p;

    if (GameObject* marker = trackPoint.get()) {
        marker->transform().SetPosition(p);
    } else if (!markerLostLogged_) {
        markerLostLogged_ = true;
        Log::error("TrackPoint on '" + gameObject().name + "': the marker object trackPoint is gone; " +
                   "the car is still tracked");
    }
    return true;
}

// Moves at most one segment per call, so a car that passed several waypoints catches up over the
// following frames.
void TrackPoint::SetActiveWaypoint() {
    distanceToEndPoint = math::Distance(projected_, lineEnd);
    if (distanceToEndPoint > kArrivalDistance) return;
    if (activeWaypointIndex != kLapEndIndex) {
        ++activeWaypointIndex;
        return;
    }
    ++lapCounter;
    if (CompareTag(RankManager::kPlayerTag)) {
        // Only the player's lap is published. Going from lap 2 to 3 publishes kLapFinishPending in
        // place of 3.
        RankManager::lap(engine()) = lapCounter == kFinishLap ? RankManager::kLapFinishPending : lapCounter;
    }
    activeWaypointIndex = kLapStartIndex;
}

void TrackPoint::Report() {
    timePassed += static_cast<float>(time().deltaTime);
    if (timePassed <= kReportInterval) return;
    RankManager* ranks = RankManager::instance(engine()).get();
    if (!ranks) return;
    Player record;
    record.name = gameObject().name;
    record.tag = gameObject().tag();
    // Lap and waypoint share one number that grows with progress: lap 1 at waypoint 59 gives 159,
    // lap 2 at waypoint 7 gives 207. This relies on indices staying below 100.
    record.activeWaypointIndex = lapCounter * 100 + activeWaypointIndex;
    record.distanceToWaypoint = distanceToEndPoint;
    ranks->SetRank(std::move(record));
    timePassed = 0.f;
}

void TrackPoint::Stop(const std::string& why) {
    Log::error("TrackPoint on '" + gameObject().name + "': " + why + "; the tracker stops");
    SetEnabled(false);
}

} // namespace tv
