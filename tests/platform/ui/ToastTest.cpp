/*
 * Queues two messages on a toast and follows its label while game time is stopped.
 */
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Toast, MessagesShowInTurnForTheirSecondsOfRealTime) {
    Engine engine;
    GameObject& go = engine.CreateGameObject("Toast");
    auto& label = go.AddComponent<Text>();
    auto& toast = go.AddComponent<Toast>([&](Toast& t) { t.label = &label; });
    toast.Show("Saved", 1.f);
    toast.Show("Connection lost");  // default 2 s, after the first
    EXPECT_EQ(label.text, "Saved");
    EXPECT_TRUE(label.enabled());
    engine.SetTimeScale(0.0);
    // 1.05 s outlasts the first message's 1 s; another 2.0 s makes 3.05 s, past the 3 s both need
    // together.
    engine.RunFor(1.05);
    EXPECT_EQ(toast.currentText(), "Connection lost");
    engine.RunFor(2.0);
    EXPECT_FALSE(toast.isShowing());
    EXPECT_FALSE(label.enabled());
}

} // namespace
} // namespace tv
