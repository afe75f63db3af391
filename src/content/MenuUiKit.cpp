/*
 * Makes the common widgets of the front-door screens out of `RaceUiKit` nodes, texts and fills.
 * `Screen` gives the canvas root, and the other builders attach their widget under a parent the
 * caller passes, returning the component to wire, if there is one. Parts that are only for show
 * have `raycastTarget` turned off, so they do not take clicks meant for controls.
 */
#include "content/MenuUiKit.h"

#include "content/ProgressFill.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "race/RaceUiKit.h"

namespace tv {

GameObject& MenuUiKit::Screen(Engine& e, const std::string& name) {
    // The event system is a root object made by this call, so call `Screen` once per scene; a
    // second call would create another.
    e.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = e.CreateGameObject(name);
    canvas.SetLayer(Layers::kUI);
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    return canvas;
}

Button& MenuUiKit::TextButton(Engine& e, GameObject& parent, const std::string& name, const std::string& caption,
                              const Vector2& anchor, const Vector2& size, const Vector2& position, const Color& fill,
                              int fontSize) {
    GameObject& go = RaceUiKit::Node(e, parent, name, anchor, size, position);
    // The image sits on the button's own object, where the garage tabs fetch it with
    // `GetComponent<Image>()` to set their sprites.
    go.AddComponent<Image>().color = fill;
    Button& button = go.AddComponent<Button>();
    RaceUiKit::Words(e, go, "Label", caption, Vector2(0.5f), size, Vector2(0.f), fontSize);
    return button;
}

Slider& MenuUiKit::ProgressBar(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                               const Vector2& size, const Vector2& position) {
    GameObject& bar = RaceUiKit::Node(e, parent, name, anchor, size, position);
    Image& track = bar.AddComponent<Image>();
    track.color = Color{1.f, 1.f, 1.f, 0.18f};
    track.raycastTarget = false;
    Image& fill = RaceUiKit::Fill(e, bar, "Fill", Vector2(0.5f), size, Vector2(0.f), kAccent);
    // The fill has the full size of the bar, and its visible part is set by the fill amount: at 0
    // the bar looks empty.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.f);
    Slider& slider = bar.AddComponent<Slider>();
    slider.interactable = false;
    bar.AddComponent<ProgressFill>([&](ProgressFill& p) {
        p.slider = &slider;
        p.fill = &fill;
    });
    return slider;
}

Toast& MenuUiKit::ToastLine(Engine& e, GameObject& canvas) {
    GameObject& line = RaceUiKit::Node(e, canvas, "Toast", {0.5f, 0.f}, {1200.f, 90.f}, {0.f, 200.f});
    Text& text = RaceUiKit::Words(e, line, "Text", "", Vector2(0.5f), {1200.f, 90.f}, Vector2(0.f), 44);
    text.color = Color{1.f, 0.95f, 0.6f, 1.f};
    // Just the text is disabled, not the object, so the line with its `Toast` stays active.
    text.SetEnabled(false);
    return line.AddComponent<Toast>([&](Toast& t) { t.label = &text; });
}

void MenuUiKit::Backdrop(Engine& e, GameObject& parent, const Color& c) {
    GameObject& back = RaceUiKit::Node(e, parent, "Backdrop", Vector2(0.5f), Vector2(0.f), Vector2(0.f));
    // Overrides the zero size given above, which serves as a placeholder.
    back.GetComponent<RectTransform>()->StretchToParent();
    Image& img = back.AddComponent<Image>();
    img.color = c;
    img.raycastTarget = false;
}

} // namespace tv
