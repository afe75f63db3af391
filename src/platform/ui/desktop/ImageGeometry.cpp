/*
 * Builds triangle lists for UI images by appending to the caller's vertex vector. AppendImage
 * picks the shape: a full quad, a cropped quad for bars, or a radial sweep whose start angle and
 * hub depend on the fill origin. AppendSweep cuts the turn into slices at the rect's corners and
 * projects each slice's rim onto the edges. At derives texture coordinates from a vertex's place
 * in the rect, so partial shapes crop the texture instead of squeezing it.
 */
#include "platform/ui/desktop/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv {

namespace {

UiVertex At(const Rect& rect, const Rect& uv, const Color& c, Vector2 p) {
    const float s = rect.width > 0.f ? (p.x - rect.x) / rect.width : 0.f;
    const float t = rect.height > 0.f ? (p.y - rect.y) / rect.height : 0.f;
    return {p.x, p.y, uv.x + s * uv.width, uv.y + t * uv.height, c.r, c.g, c.b, c.a};
}

/// Where the ray from `c` along `d` leaves `rect` (c inside or on its edge).
Vector2 ToEdge(const Rect& rect, Vector2 c, Vector2 d) {
    // Each side the ray heads for gives a distance, and the nearest one wins. From (50, 25) in a
    // 100 x 50 rect at 45 degrees, the right side is 70.7 away and the top 35.4, so the ray leaves
    // at (75, 50).
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (rect.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (rect.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (rect.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (rect.yMin() - c.y) / d.y);
    // No side was ahead, as with a zero direction: stay at `c`.
    if (t > 1e29f) t = 0.f;
    // A start on the edge can give a slightly negative distance through rounding.
    return c + d * std::max(t, 0.f);
}

Vector2 Direction(float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.f;
    return {std::cos(r), std::sin(r)};
}

} // namespace

void ImageGeometry::AppendQuad(std::vector<UiVertex>& out, const Rect& r, const Rect& uv, const Color& c) {
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(r.width > 0.f) || !(r.height > 0.f)) return;
    const UiVertex a = At(r, uv, c, r.min()), b = At(r, uv, c, {r.xMax(), r.y}), d = At(r, uv, c, r.max()),
                   e = At(r, uv, c, {r.x, r.yMax()});
    out.insert(out.end(), {a, b, d, a, d, e});
}

void ImageGeometry::AppendSweep(std::vector<UiVertex>& out, const Rect& rect, const Vector2& centre,
                                float startDegrees, float sweepDegrees, const Rect& uv, const Color& color) {
    if (std::abs(sweepDegrees) < 1e-4f || !(rect.width > 0.f) || !(rect.height > 0.f)) return;
    // Angles at which the fan's rim must bend: the start, the end and every rect corner in
    // between, so the clipped outline follows the rect's edges exactly.
    std::vector<float> angles{0.f, sweepDegrees};
    for (const Vector2 corner : {rect.min(), Vector2(rect.xMax(), rect.y), rect.max(), Vector2(rect.x, rect.yMax())}) {
        const Vector2 d = corner - centre;
        // A corner at the centre has no direction; this happens when the hub is itself a corner,
        // as in Radial90.
        if (glm::length(d) < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float> - startDegrees;
        // Bring the corner's angle into the sweep's turning direction, 0..360.
        if (sweepDegrees < 0.f) a = -a;
        // The second fmod is needed because the first keeps the sign: -270 becomes 90. For start
        // 90 and sweep -180 on a square, the top-right corner at 45 gives -45, negated to 45; that
        // is below 180, so -45 is kept as a bend.
        a = std::fmod(std::fmod(a, 360.f) + 360.f, 360.f);
        if (a < std::abs(sweepDegrees)) angles.push_back(sweepDegrees < 0.f ? -a : a);
    }
    // In turning order, each neighbouring pair bounds one slice. A negative sweep runs downwards,
    // and its triangles come out wound clockwise.
    std::sort(angles.begin(), angles.end(), [&](float x, float y) { return sweepDegrees < 0.f ? x > y : x < y; });
    const UiVertex hub = At(rect, uv, color, centre);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        // A corner lying on the start angle repeats it and would add an empty triangle.
        if (std::abs(angles[i + 1] - angles[i]) < 1e-5f) continue;
        const Vector2 p0 = ToEdge(rect, centre, Direction(startDegrees + angles[i]));
        const Vector2 p1 = ToEdge(rect, centre, Direction(startDegrees + angles[i + 1]));
        out.insert(out.end(), {hub, At(rect, uv, color, p0), At(rect, uv, color, p1)});
    }
}

void ImageGeometry::AppendImage(std::vector<UiVertex>& out, const Rect& r, const Image& image, const Color& c,
                                const Rect& uv) {
    const float fill = image.fillAmount();
    if (image.type != ImageType::Filled || fill >= 1.f) {
        AppendQuad(out, r, uv, c);
        return;
    }
    if (fill <= 0.f) return;
    const int origin = image.fillOrigin;
    const float turn = image.fillClockwise ? -1.f : 1.f;
    switch (image.fillMethod) {
    case FillMethod::Horizontal: {
        const float w = r.width * fill;
        // Rect and texture are cut by the same fraction. With width 200, fill 0.25 and origin 1,
        // the quad covers the last 50 units and the last quarter of `uv`.
        AppendQuad(out, origin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height},
                   origin == 1 ? Rect{uv.x + uv.width * (1.f - fill), uv.y, uv.width * fill, uv.height}
                               : Rect{uv.x, uv.y, uv.width * fill, uv.height},
                   c);
        break;
    }
    case FillMethod::Vertical: {
        const float h = r.height * fill;
        AppendQuad(out, origin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h},
                   origin == 1 ? Rect{uv.x, uv.y + uv.height * (1.f - fill), uv.width, uv.height * fill}
                               : Rect{uv.x, uv.y, uv.width, uv.height * fill},
                   c);
        break;
    }
    case FillMethod::Radial90: {
        // Corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; the quadrant
        // inside the rect starts at `low` degrees.
        static constexpr float kLow[4] = {0.f, -90.f, 180.f, 90.f};
        const Vector2 corners[4] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
        // Wraps any origin into 0..3, negatives included: -1 becomes 3 and 5 becomes 1.
        const int k = ((origin % 4) + 4) % 4;
        // A clockwise fill starts at the quadrant's upper angle and turns down. From the top-left
        // corner that is 0, so half a fill ends at -45.
        const float start = image.fillClockwise ? kLow[k] + 90.f : kLow[k];
        AppendSweep(out, r, corners[k], start, turn * 90.f * fill, uv, c);
        break;
    }
    case FillMethod::Radial180: {
        // Edges 0 bottom, 1 left, 2 top, 3 right; the half-turn lies on the rect's side.
        static constexpr float kOutward[4] = {-90.f, 180.f, 90.f, 0.f};
        const Vector2 mids[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()},
                                 {r.xMax(), r.center().y}};
        const int k = ((origin % 4) + 4) % 4;
        // The start lies along the edge, a quarter turn from its outward normal. For the bottom
        // edge, clockwise runs from -180 to -360 and counter-clockwise from 0 to 180, both passing
        // through the rect.
        const float start = kOutward[k] + (image.fillClockwise ? -90.f : 90.f);
        AppendSweep(out, r, mids[k], start, turn * 180.f * fill, uv, c);
        break;
    }
    case FillMethod::Radial360: {
        // Origins 0 bottom, 1 right, 2 top, 3 left.
        static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
        const int k = ((origin % 4) + 4) % 4;
        // Half a clockwise fill from the top starts at 90 and turns -180, covering the right half.
        AppendSweep(out, r, r.center(), kStart[k], turn * 360.f * fill, uv, c);
        break;
    }
    }
}

} // namespace tv
