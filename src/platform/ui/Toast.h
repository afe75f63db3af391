#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"

namespace tv {

class Text;

/// Short on-screen messages ("Saved", "Connection lost") shown one after another, each for
/// its seconds of real time, so they also run out while the game is paused.
class Toast : public Component {
    TV_COMPONENT(Toast, Component)
public:
    static void Reflect(TypeBuilder<Toast>& b);

    /// Text element that shows the message; enabled only while one is shown (optional).
    Ref<Text> label;
    /// How long a message stays when Show is given no time, seconds, > 0.
    float defaultSeconds = 2.f;

    /// Shows `text` for `seconds` (<= 0: defaultSeconds); queued behind a message already up.
    void Show(const std::string& text, float seconds = 0.f);
    /// Removes the current message; the next queued one comes up.
    void Hide();
    bool isShowing() const { return showing_; }
    /// The message up now ("" when none).
    const std::string& currentText() const { return current_; }
    /// Seconds left for the current message.
    float remaining() const { return static_cast<float>(remaining_); }
    int queuedCount() const { return static_cast<int>(queue_.size()); }

    void Update() override;

private:
    struct Message {
        std::string text;
        double seconds;
    };
    void Next();
    void ShowByName(const std::string& text) { Show(text); }

    std::deque<Message> queue_;
    std::string current_;
    double remaining_ = 0.0;
    bool showing_ = false;
};

} // namespace tv
