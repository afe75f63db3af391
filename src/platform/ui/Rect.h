#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

template <class T> class TypeBuilder;

/// An axis-aligned rectangle: lower-left corner and size. Screen rects are in pixels with
/// the origin at the bottom left and y up; UV rects are in 0..1 texture units.
struct Rect {
    static void Reflect(TypeBuilder<Rect>& b);

    float x = 0.f;       ///< left edge
    float y = 0.f;       ///< bottom edge
    float width = 0.f;   ///< >= 0 for a proper rect
    float height = 0.f;  ///< >= 0 for a proper rect

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Left and bottom edges are inside, right and top edges outside, so neighbouring rects
    /// never both contain a point.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    static Rect MinMax(const Vector2& min, const Vector2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    bool operator==(const Rect&) const = default;
};

} // namespace tv
