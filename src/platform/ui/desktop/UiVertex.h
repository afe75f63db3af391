#pragma once

namespace tv {

/// One corner of a UI triangle: window pixels (origin bottom left), texture coordinates
/// and a linear RGBA colour multiplied with the texture.
struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

} // namespace tv
