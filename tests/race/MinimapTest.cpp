#include <gtest/gtest.h>

#include <cmath>

#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "race/Minimap.h"
#include "race/PauseSelector.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The minimap's dots by colour: loop dots are grey, cars orange; only shown ones count.
struct Shown {
    int loop = 0, cars = 0;
    /// The car dot nearest to `near`, reference pixels from the map's centre.
    Vector2 nearestCar{1e9f};
};
Shown Count(GameObject& map, const Vector2& near = Vector2(0.f)) {
    Shown s;
    for (int i = 0; i < map.transform().childCount(); ++i) {
        GameObject& dot = map.transform().GetChild(i)->gameObject();
        if (dot.name != "Dot") continue;
        auto img = dot.GetComponent<Image>();
        if (!img || img->color.a <= 0.f) continue;
        if (img->color.g > 0.8f) ++s.loop;
        else {
            ++s.cars;
            const Vector2 p = dot.GetComponent<RectTransform>()->anchoredPosition;
            if (glm::length(p - near) < glm::length(s.nearestCar - near)) s.nearestCar = p;
        }
    }
    return s;
}

TEST(Minimap, ShowsTheLoopAroundThePlayerAndTheCarsAheadOfItOnTheRaceScreen) {
    Engine engine;
    ContentOptions o;
    o.autopilot = true;
    SceneCatalog::RegisterAll(engine, o);
    ASSERT_TRUE(engine.LoadScene(4));
    for (int i = 0; i < 60 * 8; ++i) engine.RunFrame(kFrame);
    GameObject* map = engine.Find("Minimap");
    ASSERT_TRUE(map);
    const Shown s = Count(*map);
    EXPECT_GT(s.loop, 10);
    // Seven AI cars started around the player; at least the nearest shows.
    EXPECT_GE(s.cars, 1);
    // The map turns with the car: a car straight ahead of the player is drawn above the
    // arrow. Put the nearest AI car 50 m in front of the player and look.
    GameObject* player = engine.FindWithTag("Igrok");
    ASSERT_TRUE(player);
    for (auto& car : engine.FindObjectsOfType<VehicleParent>()) {
        if (&car->gameObject() == player) continue;
        car->transform().SetPosition(player->transform().position() + player->transform().forward() * 50.f);
        break;
    }
    engine.RunFrame(kFrame);
    const auto minimap = map->GetComponent<Minimap>();
    const Vector2 expected(0.f, 50.f * minimap->size * 0.5f / minimap->range);
    const Shown ahead = Count(*map, expected);
    EXPECT_NEAR(ahead.nearestCar.x, expected.x, 3.f);
    EXPECT_NEAR(ahead.nearestCar.y, expected.y, 3.f);
}

TEST(Minimap, IsHiddenWithTheRaceScreenWhilePaused) {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    ASSERT_TRUE(engine.LoadScene(4));
    for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
    GameObject* map = engine.Find("Minimap");
    ASSERT_TRUE(map);
    engine.Find("Main Camera")->GetComponent<PauseSelector>()->pauseClick();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(map->activeInHierarchy());
    engine.Find("Main Camera")->GetComponent<PauseSelector>()->photomodeClick();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(map->activeInHierarchy());
}

} // namespace
} // namespace tv
