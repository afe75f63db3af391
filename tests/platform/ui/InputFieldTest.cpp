/*
 * Types into an input field, deletes and submits, checking that length limit and deletion work on
 * whole letters and that typing needs focus.
 */
#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

TEST(InputField, TextIsCutToTheCharacterLimitCountingLettersNotBytes) {
    Engine engine;
    auto& field = engine.CreateGameObject("Name").AddComponent<InputField>([](InputField& f) { f.characterLimit = 5; });
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    field.TypeText("abc");  // not focused: ignored
    EXPECT_EQ(field.text(), "");
    field.ActivateInputField();
    // Six letters but seven bytes in UTF-8, as the ü takes two. Five letters are kept; a limit in
    // bytes would have stopped at "Jürg".
    field.TypeText("Jürgen");
    EXPECT_EQ(field.text(), "Jürge");
    field.Backspace();
    EXPECT_EQ(field.text(), "Jürg");
    field.Backspace();
    field.Backspace();
    EXPECT_EQ(field.text(), "Jü");
    field.Backspace();  // the two-byte letter goes as one
    EXPECT_EQ(field.text(), "J");
    // Submitting ends the edit and passes the final text to onEndEdit once.
    field.Submit();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"J"});
}

} // namespace
} // namespace tv
