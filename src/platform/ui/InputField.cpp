/*
 * Holds the edited text and the focus state behind a text entry. Typing and Backspace act only
 * while focused and go through SetText, which limits the text, stores it and then notifies.
 * Deactivation is the one place that ends an edit.
 */
#include "platform/ui/InputField.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(InputField)

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

void InputField::Reflect(TypeBuilder<InputField>& b) {
    b.Property("text", &InputField::textValue, &InputField::SetTextValue)
        .Field("characterLimit", &InputField::characterLimit)
        .Property("onValueChanged", &InputField::changeBindings, &InputField::SetChangeBindings)
        .Property("onEndEdit", &InputField::endBindings, &InputField::SetEndBindings)
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

// Counts UTF-8 lead bytes and cuts just before the first one over the limit, so no character is
// split. With limit 2, "aéb" is cut at byte 3 and gives "aé".
std::string InputField::Limit(const std::string& s) const {
    if (characterLimit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        if (count == characterLimit) return s.substr(0, i);
        ++count;
    }
    return s;
}

void InputField::SetText(const std::string& value) {
    std::string limited = Limit(value);
    // Compares the limited text, so typing into a full field fires nothing.
    if (limited == text_) return;
    text_ = std::move(limited);
    if (attached()) onValueChanged.Invoke(*this, text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) { text_ = Limit(value); }

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that deactivates the field again returns early and
    // onEndEdit does not fire twice.
    focused_ = false;
    if (attached()) onEndEdit.Invoke(*this, text_);
}

void InputField::TypeText(const std::string& typed) {
    if (focused_) SetText(text_ + typed);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so both bytes of "é" go together.
    std::size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(text_[end])) --end;
    SetText(text_.substr(0, end));
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

} // namespace tv
