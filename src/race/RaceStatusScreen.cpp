#include "race/RaceStatusScreen.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/PauseSelector.h"
#include "race/RaceUiKit.h"
#include "race/StuntPopup.h"
#include "race/VehicleHud.h"

namespace tv {

namespace {

using Kit = RaceUiKit;

const Color kPanel{0.05f, 0.06f, 0.08f, 0.55f};
const Color kBackdrop{0.f, 0.f, 0.f, 0.65f};
const Color kButton{1.f, 1.f, 1.f, 0.35f};
const Color kGold{1.f, 0.84f, 0.f, 1.f};

const Vector2 kTop{0.5f, 1.f}, kTopLeft{0.f, 1.f}, kCentre{0.5f, 0.5f};

void Backing(GameObject& go, const Color& c) {
    go.AddComponent<Image>([&](Image& i) {
        i.color = c;
        i.raycastTarget = false;
    });
}

/// One "Label  value" row of the finish screen; returns the value text.
Text& FinishRow(Engine& e, GameObject& panel, const std::string& name, const std::string& label, float y) {
    Kit::Words(e, panel, name + "Label", label, kCentre, {360.f, 80.f}, {-200.f, y}, 48, TextAnchor::MiddleLeft);
    return Kit::Words(e, panel, name, "", kCentre, {360.f, 80.f}, {200.f, y}, 56, TextAnchor::MiddleRight);
}

/// Every car of the race, left of the results: place, name, and under the name its time (or
/// how far it is) and best lap.
void ResultsTable(Engine& e, GameObject& finish, RaceStatusScreen::Widgets& w) {
    GameObject& table = Kit::Node(e, finish, "Results", kCentre, {460.f, 900.f}, {-705.f, 0.f});
    Backing(table, kBackdrop);
    Kit::Words(e, table, "Title", "RESULTS", kTop, {440.f, 100.f}, {0.f, -60.f}, 56).color = kGold;
    for (int i = 0; i < RaceStatusScreen::kResultRows; ++i) {
        const float y = -165.f - 95.f * static_cast<float>(i);
        GameObject& row = Kit::Node(e, table, "Row " + std::to_string(i), kTop, {440.f, 90.f}, {0.f, y});
        w.resultPlaces.emplace_back(&Kit::Words(e, row, "Place", "", kCentre, {60.f, 90.f}, {-185.f, 0.f}, 48));
        w.resultNames.emplace_back(
            &Kit::Words(e, row, "Name", "", kCentre, {360.f, 45.f}, {35.f, 22.f}, 32, TextAnchor::MiddleLeft));
        w.resultTimes.emplace_back(
            &Kit::Words(e, row, "Time", "", kCentre, {160.f, 40.f}, {-75.f, -22.f}, 26, TextAnchor::MiddleLeft));
        w.resultBests.emplace_back(
            &Kit::Words(e, row, "Best", "", kCentre, {230.f, 40.f}, {115.f, -22.f}, 26, TextAnchor::MiddleLeft));
    }
}

} // namespace

RaceStatusScreen::Widgets RaceStatusScreen::Build(Engine& e, GameObject& canvasGame, bool race) {
    Widgets w;
    // Stunts: the running text under the top edge, the score beside the HUD.
    Text& stunt = Kit::Words(e, canvasGame, "StuntText", "", kTop, {960.f, 90.f}, {0.f, -260.f}, 58);
    stunt.color = kGold;
    w.stunt = &stunt;
    w.score = &Kit::Words(e, canvasGame, "StuntScore", "Score: 0", {0.5f, 0.f}, {520.f, 60.f}, {0.f, 285.f}, 40);
    if (VehicleHud* hud = canvasGame.GetComponentInChildren<VehicleHud>().get()) {
        hud->stuntMode = true;
        hud->stuntText = w.stunt;
        hud->scoreText = w.score;
        auto& popup = stunt.gameObject().AddComponent<StuntPopup>();
        popup.hud = hud;
        popup.text = w.stunt;
    }
    if (!race) return w;

    // Place, lap and clock in one panel at the top left, under the restart control.
    GameObject& status = Kit::Node(e, canvasGame, "RaceStatus", kTopLeft, {420.f, 250.f}, {250.f, -290.f});
    Backing(status, kPanel);
    Kit::Words(e, status, "PlaceLabel", "POS", kTopLeft, {120.f, 50.f}, {75.f, -40.f}, 32);
    w.place = &Kit::Words(e, status, "Place", "1", kTopLeft, {120.f, 90.f}, {75.f, -100.f}, 80);
    Kit::Words(e, status, "LapLabel", "LAP", kTopLeft, {200.f, 50.f}, {290.f, -40.f}, 32);
    w.lap = &Kit::Words(e, status, "Lap", "1", kTopLeft, {120.f, 90.f}, {250.f, -100.f}, 80);
    Kit::Words(e, status, "LapOf", "/2", kTopLeft, {80.f, 60.f}, {345.f, -110.f}, 40);
    // The clock: three fields, each written on its own (minutes, seconds, hundredths).
    w.clockMin = &Kit::Words(e, status, "ClockMin", "00", kTopLeft, {90.f, 70.f}, {95.f, -200.f}, 54);
    Kit::Words(e, status, "ClockColon1", ":", kTopLeft, {30.f, 70.f}, {155.f, -200.f}, 54);
    w.clockSec = &Kit::Words(e, status, "ClockSec", "00", kTopLeft, {90.f, 70.f}, {215.f, -200.f}, 54);
    Kit::Words(e, status, "ClockColon2", ":", kTopLeft, {30.f, 70.f}, {275.f, -200.f}, 54);
    w.clockMil = &Kit::Words(e, status, "ClockMil", "00", kTopLeft, {90.f, 70.f}, {335.f, -200.f}, 54);
    // The lap times in a strip at the top, clear of the stunt text under it.
    GameObject& laps = Kit::Node(e, canvasGame, "LapTimes", kTop, {660.f, 100.f}, {0.f, -95.f});
    Backing(laps, kPanel);
    w.lapTime = &Kit::Words(e, laps, "LapTime", "LAP 00:00:00", kCentre, {320.f, 90.f}, {-160.f, 0.f}, 36);
    w.bestLap = &Kit::Words(e, laps, "BestLap", "BEST --:--:--", kCentre, {320.f, 90.f}, {160.f, 0.f}, 36);

    // The finish screen: a canvas of its own, shown when the player's race ends.
    GameObject& finish = e.CreateGameObject("AfterFinishScreen");
    finish.SetLayer(Layers::kUI);
    finish.AddComponent<Canvas>([](Canvas& c) {
        c.sortingOrder = 5;
        c.screenMatchMode = ScreenMatchMode::Expand;  // as the race UI below it
    });
    finish.AddComponent<RectTransform>();
    GameObject& panel = Kit::Node(e, finish, "Panel", kCentre, {900.f, 760.f}, Vector2(0.f));
    Backing(panel, kBackdrop);
    Text& title = Kit::Words(e, panel, "Title", "FINISH", kTop, {800.f, 130.f}, {0.f, -85.f}, 100);
    title.color = kGold;
    w.finishPlace = &FinishRow(e, panel, "PlaceValue", "PLACE", 180.f);
    w.finishTime = &FinishRow(e, panel, "TimeValue", "TIME", 90.f);
    w.finishJumps = &FinishRow(e, panel, "JumpsValue", "JUMPS (m)", 0.f);
    w.finishDrifts = &FinishRow(e, panel, "DriftsValue", "DRIFTS (m)", -90.f);
    w.finishScore = &FinishRow(e, panel, "ScoreValue", "SCORE", -180.f);
    GameObject& again = Kit::Node(e, panel, "RaceAgain", {0.5f, 0.f}, {420.f, 100.f}, {0.f, 90.f});
    again.AddComponent<Image>().color = kButton;
    // The pause menu's restart: the time runs at full speed again (the finish slows it) and
    // the race loads afresh.
    if (GameObject* camera = e.Find(PauseSelector::kCameraName))
        if (PauseSelector* p = camera->GetComponent<PauseSelector>().get())
            again.AddComponent<Button>().onClick.AddBinding(*p, "restartClick");
    Kit::Words(e, again, "Label", "RACE AGAIN", kCentre, {420.f, 100.f}, Vector2(0.f), 44);
    ResultsTable(e, finish, w);
    finish.SetActive(false);
    w.finishScreen = &finish;
    return w;
}

} // namespace tv
