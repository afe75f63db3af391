#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"

namespace tv {

class Button;

/// Lets keys press on-screen controls: when one of `keys` goes down, the first of
/// `buttons` that is shown and interactable is clicked (Space or Enter on the splash's tap
/// target, Esc on the visible back control).
class KeyButton : public Component {
    TV_COMPONENT(KeyButton, Component)
public:
    static void Reflect(TypeBuilder<KeyButton>& b);

    /// Key names as the input system writes them ("space", "enter", "escape").
    std::vector<std::string> keys;
    /// Candidates, in order of preference.
    std::vector<Ref<Button>> buttons;

    void Start() override;
    void Update() override;

private:
    /// `keys` resolved once; names that are no key are reported at Start.
    std::vector<KeyCode> codes_;
};

} // namespace tv
