#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// A ribbon left behind a moving object (nitro streaks, light trails). The point list is
/// kept here in game time; the renderer builds the ribbon from it. Points are taken in
/// LateUpdate, after the frame's movement.
class TrailRenderer : public Component {
    TV_COMPONENT(TrailRenderer, Component)
public:
    static void Reflect(TypeBuilder<TrailRenderer>& b);

    /// One recorded position.
    struct Point {
        Vector3 position{0.f};  ///< metres, world space
        double birthTime = 0.0; ///< game time (seconds) when it was recorded
    };

    /// How long a point lives, seconds, > 0.
    float time = 1.f;
    /// Ribbon width at the head, metres, >= 0.
    float startWidth = 0.2f;
    /// Ribbon width at the tail, metres, >= 0.
    float endWidth = 0.f;
    Color startColor;
    /// Tail colour; the renderer blends along the ribbon.
    Color endColor{1.f, 1.f, 1.f, 0.f};
    /// Distance the object must move before a new point is recorded, metres, >= 0.
    float minVertexDistance = 0.1f;
    /// Records new points while true; old ones still expire when false.
    bool emitting = true;

    /// Oldest first.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Seconds since point `index` was recorded; 0 for an index out of range.
    float PointAge(int index) const;
    /// Ribbon width at point `index`, metres (head = newest = startWidth).
    float WidthAt(int index) const;
    void AddPosition(const Vector3& worldPosition);
    void Clear();

    void LateUpdate() override;

private:
    std::vector<Point> points_;
};

} // namespace tv
