/*
 * Builds the leaderboard beside the finish screen's results as plain objects, then hands them to a
 * RaceLeadersScrollList. The builder creates the panel, the content area with its spawn point, and
 * one row template whose texts are reached through RaceLeadersItemDetails. It fills in no records
 * itself: the returned list holds the references it needs to do that.
 */
#include "content/RaceLeadersPanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

// Anchors are fractions of the parent with y pointing up, so a negative y offset from kTop moves a
// node down into the panel.
const Vector2 kTop{0.5f, 1.f}, kCentre{0.5f, 0.5f};
const Color kBackdrop{0.f, 0.f, 0.f, 0.65f};
const Color kRow{1.f, 1.f, 1.f, 0.12f};
const Color kGold{1.f, 0.84f, 0.f, 1.f};

} // namespace

RaceLeadersScrollList& RaceLeadersPanel::Build(Engine& e, GameObject& finishScreen, Text& finishPlace) {
    GameObject& panel = Kit::Node(e, finishScreen, "Leaders", kCentre, {460.f, 900.f}, {705.f, 0.f});
    panel.AddComponent<Image>([](Image& i) {
        i.color = kBackdrop;
        i.raycastTarget = false;
    });
    Kit::Words(e, panel, "Title", "LEADERS", kTop, {440.f, 100.f}, {0.f, -60.f}, 56).color = kGold;
    GameObject& content = Kit::Node(e, panel, "Content", kTop, {440.f, 780.f}, {0.f, -510.f});
    GameObject& spawn = Kit::Node(e, content, "SpawnPoint", kTop, {440.f, 10.f}, {0.f, -270.f});

    // The row template: rank on the left, name above the time text. It stays inactive;
    // the list makes active copies.
    GameObject& row = Kit::Node(e, panel, "LeaderRow", kTop, {420.f, 220.f}, Vector2(0.f));
    row.AddComponent<Image>([](Image& i) {
        i.color = kRow;
        i.raycastTarget = false;
    });
    Text& rank = Kit::Words(e, row, "Place", "1", kCentre, {90.f, 200.f}, {-160.f, 0.f}, 72);
    Text& name = Kit::Words(e, row, "Name", "", kCentre, {300.f, 90.f}, {45.f, 45.f}, 40, TextAnchor::MiddleLeft);
    Text& time = Kit::Words(e, row, "Time", "00:00:00", kCentre, {300.f, 90.f}, {45.f, -45.f}, 48,
                            TextAnchor::MiddleLeft);
    row.AddComponent<RaceLeadersItemDetails>([&](RaceLeadersItemDetails& d) {
        d.place = &rank;
        d.text = &name;
        d.time = &time;
    });
    row.SetActive(false);

    // The list sits on the finish screen itself, not on the panel. It also gets the finish
    // screen's own place text, which lies outside this panel, so that text must live as long as
    // the list uses it.
    return finishScreen.AddComponent<RaceLeadersScrollList>([&](RaceLeadersScrollList& list) {
        list.SpawnPoint = &spawn;
        list.item = &row;
        list.content = content.GetComponent<RectTransform>();
        list.place = &finishPlace;
    });
}

} // namespace tv
