#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

/// Where text sits inside its rect.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// A line or block of text (DejaVu Sans), drawn by the UI back-end.
class Text : public Graphic {
    TV_COMPONENT(Text, Graphic)
public:
    static void Reflect(TypeBuilder<Text>& b);

    /// UTF-8 text; "\n" breaks lines.
    std::string text;
    /// Glyph height, reference pixels, > 0.
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Bold face.
    bool bold = false;

    /// For click bindings and data-driven updates.
    void SetText(const std::string& value) { text = value; }
};

} // namespace tv
