#pragma once

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tv {

/// A single-line text entry (player name, room code). A click focuses it; the platform
/// then feeds typed text with TypeText/Backspace, and Submit (Enter) or a click elsewhere
/// ends the edit, firing onEndEdit.
class InputField : public Selectable {
    TV_COMPONENT(InputField, Selectable)
public:
    static void Reflect(TypeBuilder<InputField>& b);

    /// Most characters (UTF-8 code points) the text may hold; 0 = no limit; >= 0.
    int characterLimit = 0;
    /// Fired with the text after every edit.
    UiEvent<std::string> onValueChanged;
    /// Fired with the text when editing ends.
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text, cut to characterLimit; fires onValueChanged if it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    /// Starts editing (what a click does).
    void ActivateInputField();
    /// Ends editing and fires onEndEdit (what Enter or a click elsewhere does).
    void DeactivateInputField();
    /// Appends typed text while focused, up to the limit.
    void TypeText(const std::string& typed);
    /// Removes the last character while focused.
    void Backspace();
    void Submit() { DeactivateInputField(); }

    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

private:
    std::string Limit(const std::string& s) const;
    std::string textValue() const { return text_; }
    void SetTextValue(std::string value) { SetTextWithoutNotify(value); }
    std::vector<UiBinding> changeBindings() const { return onValueChanged.bindings; }
    void SetChangeBindings(std::vector<UiBinding> b) { onValueChanged.bindings = std::move(b); }
    std::vector<UiBinding> endBindings() const { return onEndEdit.bindings; }
    void SetEndBindings(std::vector<UiBinding> b) { onEndEdit.bindings = std::move(b); }

    std::string text_;
    bool focused_ = false;
};

} // namespace tv
