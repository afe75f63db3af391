#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// Follows one racing car along the race line: projects the car onto its current segment,
/// moves to the next segment once the projection reaches the segment's end, counts laps,
/// and reports the car's progress to the rank manager about five times a second. Sits on
/// the car's root object. Does nothing but create its marker while the scene has no rank
/// manager (free ride).
class TrackPoint : public Component {
    TV_COMPONENT(TrackPoint, Component)
public:
    static void Reflect(TypeBuilder<TrackPoint>& b);

    /// Index of the waypoint that ends a lap.
    static constexpr int kLapEndIndex = 59;
    /// Index of the waypoint a new lap starts from; 0 to 6 lead from the grid and are run once.
    static constexpr int kLapStartIndex = 7;
    /// The player's lap number at which the race is over (two laps).
    static constexpr int kFinishLap = 3;
    /// Distance to the segment end at which the segment counts as done, metres.
    static constexpr float kArrivalDistance = 0.01f;
    /// Frame time between reports must exceed this, seconds.
    static constexpr float kReportInterval = 0.2f;
    /// Name prefix of the marker object; the car's name follows.
    static constexpr const char* kMarkerPrefix = "TrackPoint_";

    /// Draw a line from the car to its marker (a development aid). The platform has no
    /// debug-line drawing yet, so the flag is kept but draws nothing.
    bool ShowLine = false;
    /// The car's lap number: 1 at the start, 3 once two laps are done (it counts on after).
    int lapCounter = 1;
    /// Marker object "TrackPoint_" + car name, created at start and kept at the car's
    /// projection on the race line.
    Ref<GameObject> trackPoint;
    /// Index in the race line of the start of the car's current segment, 0..59.
    int activeWaypointIndex = 0;
    /// World positions of the current segment's start and end, metres.
    Vector3 lineStart{0.f};
    Vector3 lineEnd{0.f};
    /// Distance from the projection to `lineEnd`, metres, >= 0.
    float distanceToEndPoint = 0.f;
    /// Frame time since the last report, seconds, 0..a little over 0.2.
    float timePassed = 0.f;

    /// Projects the car onto its current segment and moves the marker there. False when
    /// there is nothing to project onto this frame; an index past the end of the race line
    /// also logs an error and stops (disables) the tracker.
    bool SetPosition();
    /// Moves on a segment, or counts a lap at the lap end, once the projection has reached
    /// the current segment's end.
    void SetActiveWaypoint();

    void Start() override;
    void Update() override;

private:
    /// The projected point of the last SetPosition, metres.
    Vector3 projected_{0.f};

    /// Whether the lost marker was reported already.
    bool markerLostLogged_ = false;

    void Report();
    void Stop(const std::string& why);
};

} // namespace tv
