/*
 * Builds the menu's race page and, as a sibling on the same canvas, the leaderboard panel that
 * goes with it. Both follow one pattern: an inactive row template carries a details component that
 * points at its parts, and a list component receives the template, a spawn point and the content
 * rectangle. The leaderboard is built before the race list because the race list stores references
 * to its panel and its list. Page and panel both start inactive, and the buttons reach their
 * targets through method names given as strings.
 */
#include "content/RaceListPage.h"

#include "content/MenuUiKit.h"
#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"
#include "records/RaceScrollList.h"
#include "shell/AppSettings.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

const Vector2 kCentre{0.5f, 0.5f};
const Vector2 kTop{0.5f, 1.f};
const Vector2 kLeft{0.f, 0.5f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kRowShade{1.f, 1.f, 1.f, 0.12f};

// Every plain image of a race row is placed from the row's centre, so its offsets can be compared
// directly; the name and the LEADERS button use the top and bottom edges instead.
Image& Plain(Engine& e, GameObject& parent, const std::string& name, const Vector2& size, const Vector2& at,
             const Color& c) {
    return Kit::Fill(e, parent, name, kCentre, size, at, c);
}

// One race row: background (the row's button), name, picture, time with its icon, place
// badge with its text, the selection frame and the LEADERS button.
GameObject& RaceRow(Engine& e, GameObject& parent) {
    GameObject& row = Kit::Node(e, parent, "RaceRow", kLeft, {420.f, 470.f}, Vector2(0.f));
    // Image and Button share the row object, so the whole row is the pick control, while LEADERS
    // is a separate button on a child object.
    Image& background = row.AddComponent<Image>();
    Button& pick = row.AddComponent<Button>();
    Image& clickedMap = Plain(e, row, "ClickedMap", {410.f, 460.f}, Vector2(0.f), Color{0.93f, 0.45f, 0.1f, 0.25f});
    Text& name = Kit::Words(e, row, "Name", "", kTop, {400.f, 70.f}, {0.f, -45.f}, 40);
    name.color = Color{0.f, 0.f, 0.f, 1.f};
    Image& picture = Plain(e, row, "Picture", {380.f, 170.f}, {0.f, 55.f}, Color{0.3f, 0.35f, 0.45f, 1.f});
    Image& timeImg = Plain(e, row, "TimeIcon", {50.f, 50.f}, {-160.f, -70.f}, Color{0.2f, 0.2f, 0.2f, 1.f});
    Text& time = Kit::Words(e, row, "Time", "", kCentre, {300.f, 60.f}, {30.f, -70.f}, 44);
    time.color = Color{0.f, 0.f, 0.f, 1.f};
    Image& place = Plain(e, row, "PlaceBadge", {70.f, 70.f}, {-160.f, -140.f}, kWhite);
    Text& placeText = Kit::Words(e, row, "Place", "", kCentre, {200.f, 60.f}, {0.f, -140.f}, 40);
    placeText.color = Color{0.f, 0.f, 0.f, 1.f};
    Button& leaders = MenuUiKit::TextButton(e, row, "LEADERS", "LEADERS", {0.5f, 0.f}, {300.f, 70.f}, {0.f, 50.f},
                                            MenuUiKit::kAccent, 36);
    // The details component is how code holding a row reaches its parts without searching by
    // object name. A part added to the row needs a reference here as well.
    row.AddComponent<ItemDetails>([&](ItemDetails& d) {
        d.text = &name;
        d.image = &picture;
        d.background = &background;
        d.button = &pick;
        d.place = &place;
        d.placeText = &placeText;
        d.clickedMap = &clickedMap;
        d.time = &time;
        d.timeImg = &timeImg;
        d.leaders = &leaders;
    });
    // The template itself stays hidden; the list is given it as the item to show races with.
    row.SetActive(false);
    return row;
}

// The menu's leaderboard: a panel over the page with its rows and a CLOSE control.
RaceLeadersScrollList& LeadersPanel(Engine& e, GameObject& canvas, GameObject*& panelOut, Button*& closeOut) {
    // The parent is the canvas, not the race page, so the page's active state does not govern this
    // panel. That is why it is switched off on its own below.
    GameObject& panel = Kit::Node(e, canvas, "LeadersPanel", kCentre, {700.f, 900.f}, Vector2(0.f));
    panel.AddComponent<Image>([](Image& i) { i.color = MenuUiKit::kPanel; });
    Kit::Words(e, panel, "Title", "LEADERS", kTop, {600.f, 100.f}, {0.f, -60.f}, 64).color = MenuUiKit::kAccent;
    GameObject& content = Kit::Node(e, panel, "Content", kTop, {660.f, 640.f}, {0.f, -450.f});
    GameObject& spawn = Kit::Node(e, content, "SpawnPoint", kTop, {660.f, 10.f}, {0.f, -270.f});
    GameObject& row = Kit::Node(e, panel, "LeaderRow", kTop, {640.f, 220.f}, Vector2(0.f));
    row.AddComponent<Image>([](Image& i) {
        i.color = kRowShade;
        i.raycastTarget = false;
    });
    Text& rank = Kit::Words(e, row, "Place", "", kCentre, {100.f, 200.f}, {-250.f, 0.f}, 72);
    Text& name = Kit::Words(e, row, "Name", "", kCentre, {460.f, 90.f}, {40.f, 45.f}, 44, TextAnchor::MiddleLeft);
    Text& time = Kit::Words(e, row, "Time", "", kCentre, {460.f, 90.f}, {40.f, -45.f}, 48, TextAnchor::MiddleLeft);
    // These are the same three references that the finish screen's leader row fills in, so both
    // boards work with one details type although their rows differ in size.
    row.AddComponent<RaceLeadersItemDetails>([&](RaceLeadersItemDetails& d) {
        d.place = &rank;
        d.text = &name;
        d.time = &time;
    });
    row.SetActive(false);
    Button& close = MenuUiKit::TextButton(e, panel, "CLOSE", "CLOSE", {0.5f, 0.f}, {320.f, 90.f}, {0.f, 70.f},
                                          MenuUiKit::kQuiet, 44);
    // The list component lives on the panel that is switched off a few lines below, so it belongs
    // to an inactive object until the panel is shown.
    auto& list = panel.AddComponent<RaceLeadersScrollList>([&](RaceLeadersScrollList& l) {
        // This flag marks the menu's use of the shared list class; the finish screen's builder
        // leaves it at its default and sets the place text instead, which this board has none of.
        l.isMenuLeaders = true;
        l.SpawnPoint = &spawn;
        l.item = &row;
        l.content = content.GetComponent<RectTransform>();
    });
    panel.SetActive(false);
    // The caller needs the panel and the close button for wiring to the race list, which does not
    // exist yet at this point.
    panelOut = &panel;
    closeOut = &close;
    return list;
}

} // namespace

GameObject& RaceListPage::Build(Engine& e, GameObject& canvas, AppSettings& shell) {
    GameObject& page = Kit::Node(e, canvas, "RacePage", kCentre, {1800.f, 760.f}, {0.f, -60.f});
    page.AddComponent<Image>([](Image& i) {
        i.color = MenuUiKit::kPanel;
        i.raycastTarget = false;
    });
    Kit::Words(e, page, "Title", "RACES", kTop, {700.f, 90.f}, {0.f, -55.f}, 64);
    GameObject& viewport = Kit::Node(e, page, "List", kTop, {1760.f, 500.f}, {0.f, -360.f});
    // Ten rows of 420 with nine gaps of 30 take 4200 + 270 = 4470, which fits in 4680. Check this
    // width when the number of races, the row width or the spacing changes.
    GameObject& content = Kit::Node(e, viewport, "Content", kLeft, {4680.f, 500.f}, Vector2(0.f));
    viewport.AddComponent<ScrollList>([&](ScrollList& s) {
        s.content = content.GetComponent<RectTransform>();
        s.horizontal = true;
        s.spacing = 30.f;
    });
    // The template hangs from the page, not from Content, so it is not one of the children that
    // scroll.
    GameObject& row = RaceRow(e, page);
    GameObject* leadersPanel = nullptr;
    Button* close = nullptr;
    // This call fills leadersPanel and close through its reference parameters; both are null
    // before it and are used below.
    RaceLeadersScrollList& board = LeadersPanel(e, canvas, leadersPanel, close);
    auto& races = page.AddComponent<RaceScrollList>([&](RaceScrollList& list) {
        // Content serves as both spawn point and scrolled rectangle here, whereas the leaderboards
        // have a separate SpawnPoint node.
        list.SpawnPoint = &content;
        list.item = &row;
        list.content = content.GetComponent<RectTransform>();
        list.itemNames = {"City race"};
        // The first race has its own name, so numbering starts at 2: "City race", then "Race 2" to
        // "Race 10", ten entries in all.
        for (int race = 2; race <= 10; ++race) list.itemNames.push_back("Race " + std::to_string(race));
        list.afterFinish = leadersPanel;
        list.raceLeadersScrollList = &board;
    });
    // The method is named by a string, which the compiler does not check, so renaming closeLeaders
    // means changing it here too. The same goes for toGame below.
    close->onClick.AddBinding(races, "closeLeaders");
    // The start control: races the selected race (the first, as the list lets no other be picked).
    Button& start = MenuUiKit::TextButton(e, page, "START", "START", {0.5f, 0.f}, {380.f, 100.f}, {0.f, 70.f},
                                          MenuUiKit::kAccent, 52);
    start.onClick.AddBinding(shell, "toGame");
    page.SetActive(false);
    return page;
}

} // namespace tv
