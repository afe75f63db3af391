#include "menus/KeyButton.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"

namespace tv {

TV_DEFINE_COMPONENT(KeyButton)

void KeyButton::Reflect(TypeBuilder<KeyButton>& b) { b.Field("keys", &KeyButton::keys).Field("buttons", &KeyButton::buttons); }

void KeyButton::Update() {
    const Input* input = engine().GetModule<Input>();
    if (!input) return;
    bool pressed = false;
    for (const std::string& name : keys)
        if (const auto key = KeyFromControlName(name); key && input->GetKeyDown(*key)) pressed = true;
    if (!pressed) return;
    for (const auto& b : buttons)
        if (Button* button = b.get(); button && button->IsInteractable()) {
            button->Click();
            return;
        }
}

} // namespace tv
