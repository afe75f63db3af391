/*
 * Lays out the settings page from a table: each entry becomes a row with a label, a minus button,
 * a value text and a plus button, and the antialiasing slider goes below the last row. The row
 * buttons call methods on the page's SettingsScreen by name, and the value texts are stored in
 * that screen's fields. The slider reports to the scene's AppSettings instead.
 */
#include "content/SettingsPage.h"

#include <string>

#include "content/MenuUiKit.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "shell/AppSettings.h"
#include "shell/SettingsScreen.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

// Serves as both the height of a row and the step between rows, so they touch without overlapping.
// From 280 the seven table rows run down to -188, and the slider row lands at -266. A further
// entry moves the slider down by 78.
constexpr float kRowHeight = 78.f;
constexpr float kFirstRowY = 280.f;

// One line of the table. minus and plus are method names bound as strings, so the compiler cannot
// catch a misspelling; value says which text field of the screen the row fills.
struct Row {
    const char* name;
    const char* label;
    const char* minus;
    const char* plus;
    Ref<Text> SettingsScreen::*value;
};

constexpr Row kRows[] = {
    {"Framerate", "Frame rate", "minusFramerate", "plusFramerate", &SettingsScreen::framerateText},
    {"Resolution", "Resolution", "minusResolution", "plusResolution", &SettingsScreen::resolutionText},
    {"Shadows", "Shadows", "minusShadows", "plusShadows", &SettingsScreen::shadowsText},
    {"Quality", "Quality", "minusPosteffects", "plusPosteffects", &SettingsScreen::texturesText},
    {"Effects", "Effects", "minusEffects", "plusEffects", &SettingsScreen::posteffectsText},
    {"Antialiasing", "Antialiasing", "minusAntialising", "plusAntialising", &SettingsScreen::antialisingText},
    {"ControlType", "Control type", "minusControlType", "plusControlType", &SettingsScreen::controlltypeText},
};

// x is measured from the middle of the row. Counted from their centres, minus at 80 covers 35 to
// 125, the value text 130 to 370 and plus at 420 covers 375 to 465, so only 5 units separate them.
Button& SmallButton(Engine& e, GameObject& row, const char* name, const char* caption, float x) {
    return MenuUiKit::TextButton(e, row, name, caption, {0.5f, 0.5f}, {90.f, 64.f}, {x, 0.f}, MenuUiKit::kQuiet, 48);
}

} // namespace

GameObject& SettingsPage::Build(Engine& e, GameObject& canvas, AppSettings& shell) {
    GameObject& page = Kit::Node(e, canvas, "SettingsPage", {0.5f, 0.5f}, {1100.f, 1000.f}, Vector2(0.f));
    page.AddComponent<Image>([](Image& i) {
        i.color = MenuUiKit::kPanel;
        i.raycastTarget = false;
    });
    Kit::Words(e, page, "Title", "SETTINGS", {0.5f, 1.f}, {1000.f, 100.f}, {0.f, -60.f}, 72);
    // Added before the loop because every row binds its buttons to this component and stores its
    // text in it.
    SettingsScreen& screen = page.AddComponent<SettingsScreen>();
    float y = kFirstRowY;
    for (const Row& r : kRows) {
        GameObject& row = Kit::Node(e, page, r.name, {0.5f, 0.5f}, {1000.f, kRowHeight}, {0.f, y});
        Kit::Words(e, row, "Label", r.label, {0.5f, 0.5f}, {420.f, kRowHeight}, {-280.f, 0.f}, 40);
        SmallButton(e, row, "Minus", "-", 80.f).onClick.AddBinding(screen, r.minus);
        screen.*r.value = &Kit::Words(e, row, "Value", "", {0.5f, 0.5f}, {240.f, kRowHeight}, {250.f, 0.f}, 40);
        SmallButton(e, row, "Plus", "+", 420.f).onClick.AddBinding(screen, r.plus);
        y -= kRowHeight;
    }
    // The slider's four positions: none, then FXAA low, medium and high.
    GameObject& aaRow = Kit::Node(e, page, "AntialiasingLevel", {0.5f, 0.5f}, {1000.f, kRowHeight}, {0.f, y});
    Kit::Words(e, aaRow, "Label", "AA level", {0.5f, 0.5f}, {420.f, kRowHeight}, {-280.f, 0.f}, 40);
    // A progress bar turned into a control: it is made interactable, and its track has to take
    // pointers too.
    Slider& slider = MenuUiKit::ProgressBar(e, aaRow, "Slider", {0.5f, 0.5f}, {430.f, 40.f}, {250.f, 0.f});
    slider.interactable = true;
    slider.SetMinValue(0.f);
    slider.SetMaxValue(3.f);
    slider.SetWholeNumbers(true);
    if (Ref<Image> track = slider.gameObject().GetComponent<Image>()) track->raycastTarget = true;
    // Bound after the range is set, so the setup above cannot reach the shell through these calls.
    // The second binding passes a fixed false rather than the slider's position.
    slider.onValueChanged.AddBinding(shell, "AntialisingValueChangeCheck");
    slider.onValueChanged.AddBinding(shell, "givePermisionToChange", BindingArgument(MethodArg(false)));
    shell.antialisingSlider = &slider;
    page.SetActive(false);
    return page;
}

} // namespace tv
