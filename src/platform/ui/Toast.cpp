/*
 * Keeps a queue of messages and puts them one at a time on an optional label. Show, Hide and
 * expiry in Update all change the current message through Next, which keeps the text, the time
 * left and the label in step.
 */
#include "platform/ui/Toast.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(Toast)

void Toast::Reflect(TypeBuilder<Toast>& b) {
    b.Field("label", &Toast::label).Field("defaultSeconds", &Toast::defaultSeconds).Method("Show", &Toast::ShowByName);
}

void Toast::Show(const std::string& text, float seconds) {
    const double s = seconds > 0.f ? seconds : (defaultSeconds > 0.f ? defaultSeconds : 2.f);
    queue_.push_back({text, s});
    if (!showing_) Next();
}

void Toast::Hide() { Next(); }

void Toast::Next() {
    if (queue_.empty()) {
        showing_ = false;
        current_.clear();
        remaining_ = 0.0;
    } else {
        showing_ = true;
        current_ = std::move(queue_.front().text);
        remaining_ = queue_.front().seconds;
        queue_.pop_front();
    }
    if (Text* t = label.get()) {
        t->text = current_;
        t->SetEnabled(showing_);
    }
}

void Toast::Update() {
    if (!showing_) return;
    remaining_ -= engine().time().unscaledDeltaTime;
    // The tolerance absorbs rounding from repeated subtraction. At most one message ends per
    // update.
    if (remaining_ <= 1e-9) Next();
}

} // namespace tv
