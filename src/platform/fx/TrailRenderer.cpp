/*
 * Records the object's path as timestamped points and derives age and width from them on request.
 * LateUpdate drops old points before it checks emitting, so a trail that has stopped still fades
 * out. New points go to the back, which keeps the list in order of age.
 */
#include "platform/fx/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(TrailRenderer)

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& b) {
    b.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Method("Clear", &TrailRenderer::Clear);
}

float TrailRenderer::PointAge(int index) const {
    if (index < 0 || index >= positionCount()) return 0.f;
    return static_cast<float>(engine().time().time - points_[static_cast<std::size_t>(index)].birthTime);
}

float TrailRenderer::WidthAt(int index) const {
    if (index < 0 || index >= positionCount() || !(time > 0.f)) return startWidth;
    // Width follows age, not distance: with time 1 and widths 0.2 to 0, a point 0.25 s old is 0.15
    // wide.
    const float t = std::clamp(PointAge(index) / time, 0.f, 1.f);
    return startWidth + (endWidth - startWidth) * t;
}

void TrailRenderer::AddPosition(const Vector3& worldPosition) {
    points_.push_back({worldPosition, engine().time().time});
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::LateUpdate() {
    const double now = engine().time().time;
    const double life = time > 0.f ? time : 0.0;
    std::erase_if(points_, [&](const Point& p) { return now - p.birthTime >= life; });
    if (!emitting) return;
    const Vector3 here = transform().position();
    const float minDistance = std::max(0.f, minVertexDistance);
    // Measured from the last recorded point, not from last frame, so slow movement adds up until
    // it reaches the threshold.
    if (points_.empty() || glm::length(here - points_.back().position) >= minDistance) AddPosition(here);
}

} // namespace tv
