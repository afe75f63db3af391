/*
 * Builds the UI nodes the race screens are made of. Words and Fill both go through Node, which
 * creates the object under its parent, puts it on the UI layer and places its rectangle; they then
 * add one graphic and set its look.
 */
#include "race/RaceUiKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tv {

GameObject& RaceUiKit::Node(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                            const Vector2& size, const Vector2& position) {
    GameObject& go = e.CreateGameObject(name, &parent.transform());
    go.SetLayer(Layers::kUI);
    go.AddComponent<RectTransform>().SetAnchoredRect(anchor, size, position);
    return go;
}

Text& RaceUiKit::Words(Engine& e, GameObject& parent, const std::string& name, const std::string& text,
                       const Vector2& anchor, const Vector2& size, const Vector2& position, int fontSize,
                       TextAnchor align) {
    auto& t = Node(e, parent, name, anchor, size, position).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = true;
    t.alignment = align;
    // A label often lies over a control and must let pointers through to it: in RaceStatusScreen
    // the RACE AGAIN label covers the whole 420 x 100 button.
    t.raycastTarget = false;
    return t;
}

Image& RaceUiKit::Fill(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                       const Vector2& size, const Vector2& position, const Color& c) {
    auto& img = Node(e, parent, name, anchor, size, position).AddComponent<Image>();
    img.color = c;
    img.raycastTarget = false;
    return img;
}

} // namespace tv
