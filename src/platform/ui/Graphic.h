#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Canvas;
class RectTransform;

/// Base of everything a canvas draws (text, images). It needs a RectTransform on its
/// object; the EventSystem hit-tests graphics that are raycast targets.
class Graphic : public Component {
    TV_COMPONENT(Graphic, Component)
public:
    static void Reflect(TypeBuilder<Graphic>& b);

    /// Tint, linear RGBA 0..1 (alpha 0 is invisible but still hit-tested).
    Color color;
    /// Catches pointer presses (and hides what lies below from them).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

protected:
    Graphic() = default;
};

} // namespace tv
