#pragma once

#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

class Button;
class Component;
class Engine;
class GameObject;
class Slider;
class Toast;

/// The pieces the front-door screens (splash, loading, menu, car choosing) are laid out
/// from, in reference pixels of a 1920 x 1080 screen.
class MenuUiKit {
public:
    /// A canvas root with its event system, named `name`.
    static GameObject& Screen(Engine& e, const std::string& name);
    /// A filled button with a bold caption; the caption does not catch pointers.
    static Button& TextButton(Engine& e, GameObject& parent, const std::string& name, const std::string& caption,
                              const Vector2& anchor, const Vector2& size, const Vector2& position,
                              const Color& fill, int fontSize = 44);
    /// A progress bar: a track, a fill that follows the slider's value and the slider itself
    /// (not interactable, catching no pointers).
    static Slider& ProgressBar(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                               const Vector2& size, const Vector2& position);
    /// A line of messages near the bottom of `canvas` (unlocks, errors), shown in turn.
    static Toast& ToastLine(Engine& e, GameObject& canvas);
    /// A backdrop that covers the whole parent and catches no pointers.
    static void Backdrop(Engine& e, GameObject& parent, const Color& c);

    static constexpr Color kPanel{0.05f, 0.06f, 0.09f, 0.85f};
    static constexpr Color kAccent{0.93f, 0.45f, 0.1f, 1.f};
    static constexpr Color kQuiet{0.2f, 0.22f, 0.28f, 0.95f};
};

} // namespace tv
