/*
 * Turns key presses into button clicks. Start resolves the key names into codes_ and Update polls
 * only those codes, so a change to keys after Start has no effect.
 */
#include "menus/KeyButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace tv {

TV_DEFINE_COMPONENT(KeyButton)

void KeyButton::Reflect(TypeBuilder<KeyButton>& b) { b.Field("keys", &KeyButton::keys).Field("buttons", &KeyButton::buttons); }

void KeyButton::Start() {
    codes_.clear();
    for (const std::string& name : keys) {
        if (const auto key = KeyFromControlName(name)) codes_.push_back(*key);
        else Log::error("KeyButton on '" + gameObject().name + "': \"" + name + "\" is no key; it is left out");
    }
}

void KeyButton::Update() {
    const Input* input = engine().GetModule<Input>();
    if (!input) return;
    bool pressed = false;
    for (KeyCode key : codes_) pressed = pressed || input->GetKeyDown(key);
    if (!pressed) return;
    // A missing or non-interactable entry is passed over for the next one, and at most one button
    // is clicked per frame, even if two keys go down together.
    for (const auto& b : buttons)
        if (Button* button = b.get(); button && button->IsInteractable()) {
            button->Click();
            return;
        }
}

} // namespace tv
