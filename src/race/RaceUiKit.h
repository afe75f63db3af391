#pragma once

#include <string>

#include "platform/core/MathTypes.h"
#include "platform/ui/Text.h"

namespace tv {

class Engine;
class GameObject;
class Image;

/// The small pieces the race screens are laid out from, in reference pixels of a
/// 1920 x 1080 screen: a UI node anchored in its parent, a bold text, a plain image.
class RaceUiKit {
public:
    static GameObject& Node(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                            const Vector2& size, const Vector2& position);
    /// A bold text that does not catch pointers.
    static Text& Words(Engine& e, GameObject& parent, const std::string& name, const std::string& text,
                       const Vector2& anchor, const Vector2& size, const Vector2& position, int fontSize,
                       TextAnchor align = TextAnchor::MiddleCenter);
    /// A coloured image that does not catch pointers.
    static Image& Fill(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                       const Vector2& size, const Vector2& position, const Color& c);
};

} // namespace tv
