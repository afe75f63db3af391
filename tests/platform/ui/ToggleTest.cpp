/*
 * Clicks a toggle and records the reported states: the first click reports false, so it starts
 * switched on, and the click made while it is not interactable adds no entry.
 */
#include "platform/core/Engine.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

TEST(Toggle, ClickFlipsAndReportsTheNewState) {
    Engine engine;
    auto& toggle = engine.CreateGameObject("Music").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    toggle.OnPointerClick({});
    toggle.OnPointerClick({});
    toggle.interactable = false;
    toggle.OnPointerClick({});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}


} // namespace
} // namespace tv
