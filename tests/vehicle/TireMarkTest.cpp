#include <gtest/gtest.h>

#include "content/DriveTelemetry.h"
#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/TireMark.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/TireScreech.h"

namespace tv {
namespace {

TEST(TireMarkCreate, AnOddStripLengthIsRoundedUpToEven) {
    struct Case {
        int set, used;
    };
    Engine engine;
    const TireMarkCreate& marks = engine.CreateGameObject("Wheel").AddComponent<TireMarkCreate>();
    for (const Case c : {Case{3, 4}, Case{5, 6}, Case{20, 20}, Case{1, 2}, Case{0, 2}}) {
        GlobalControl::tireMarkLengthStatic(engine) = c.set;
        EXPECT_EQ(marks.StripLength(), c.used) << c.set;
    }
}

TEST(TireMark, AClosedStripWaitsItsFadeTimeFadesForASecondAndGoes) {
    Engine e;
    GameObject& strip = e.CreateGameObject("Tire Mark");
    TireMark& tm = strip.AddComponent<TireMark>();
    auto mesh = std::make_shared<Mesh>();
    mesh->colors.assign(4, Color{1.f, 1.f, 1.f, 1.f});
    tm.mesh = mesh;
    tm.colors = mesh->colors;
    tm.fadeTime = 5.f;
    double gone = -1.0;
    for (int f = 0; f < 60 * 8 && gone < 0.0; ++f) {
        e.RunFrame(1.0 / 60.0);
        if (!e.Find("Tire Mark")) gone = e.time().time;
    }
    EXPECT_NEAR(gone, 6.0, 0.1);
}

TEST(TireMark, AStripStillBeingLaidNeverFades) {
    Engine e;
    GameObject& strip = e.CreateGameObject("Tire Mark");
    strip.AddComponent<TireMark>();  // fadeTime -1 until its builder closes it
    for (int f = 0; f < 60 * 10; ++f) e.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(e.Find("Tire Mark"));
}

TEST(TireScreech, LoudnessIsTheSquaredSlipOverTheThreshold) {
    EXPECT_FLOAT_EQ(TireScreech::Loudness(3.5f, 0.f, 0.f, 3.f), 0.25f);
    EXPECT_FLOAT_EQ(TireScreech::Loudness(0.f, -3.5f, 0.f, 3.f), 0.25f) << "either sign";
    EXPECT_FLOAT_EQ(TireScreech::Loudness(1.f, 1.f, 0.f, 3.f), 0.f);
    EXPECT_FLOAT_EQ(TireScreech::Loudness(9.f, 0.f, 0.f, 3.f), 1.f);
    EXPECT_FLOAT_EQ(TireScreech::Loudness(0.f, 0.f, 3.5f, 3.f), 0.25f) << "a scraping surface";
}

// A 60 km/h handbrake turn: strips under the sliding wheels, the tyre squeal, and every
// strip gone a fade time and a second after the last one closed.
TEST(TireMarkCreate, AHandbrakeDriftLaysStripsThatFadeAndSqueals) {
    const DriveTelemetry d("handbrake-drift", "Teshka", 20.0);
    double mostOpen = 0.0, loudest = 0.0, lastOpen = -1.0;
    for (std::size_t r : d.Rows(8.2)) {
        const double t = d.At(r, "t");
        if (t < 10.2) {
            mostOpen = std::max(mostOpen, d.At(r, "strips_open"));
            if (d.At(r, "screech") > loudest) {
                loudest = d.At(r, "screech");
                EXPECT_EQ(d.At(r, "tire_clip"), 1.0) << "the tyre clip at t " << t;
            }
        }
        if (d.At(r, "strips_open") > 0.0) lastOpen = t;
    }
    EXPECT_GE(mostOpen, 2.0);
    EXPECT_GT(loudest, 0.3);
    ASSERT_GT(lastOpen, 8.2);
    const double fade = GlobalControlShared{}.tireFadeTime;  // the proving ground keeps the default
    for (std::size_t r : d.Rows(lastOpen + fade + 1.2)) {
        EXPECT_EQ(d.At(r, "strips_live"), 0.0) << "t " << d.At(r, "t");
        EXPECT_EQ(d.At(r, "screech"), 0.0);
    }
}

// The tyres' debris follows the slide on the row under them: road smoke from inflated tyres
// in a drift; after the pop strip, bare rims sliding on the road throw sparks instead.
TEST(TireMarkCreate, SlidingTyresThrowTheirRowsDebrisAndBareRimsOnTheRoadThrowSparks) {
    struct Case {
        const char* script;
        double from, to;  // the slide, seconds
        int clip;         // the squeal's clip while sliding: 1 tyre, 2 rim
        bool sparks;
    };
    for (const Case c : {Case{"handbrake-drift", 8.3, 10.0, 1, false}, Case{"pop-sparks", 16.2, 18.0, 2, true}}) {
        const DriveTelemetry d(c.script, "Teshka", c.to + 0.5);
        int sliding = 0;
        for (std::size_t r : d.Rows(c.from)) {
            const double t = d.At(r, "t");
            if (t > c.to || d.At(r, "strips_open") == 0.0) continue;
            ++sliding;
            EXPECT_EQ(d.At(r, "tire_clip"), c.clip) << c.script << " t " << t;
            if (c.sparks) {
                EXPECT_GT(d.At(r, "sparks_rate"), 0.0) << c.script << " t " << t;
                EXPECT_EQ(d.At(r, "debris_rate"), 0.0) << c.script << " t " << t;
            } else {
                EXPECT_GT(d.At(r, "debris_rate"), 0.0) << c.script << " t " << t;
                EXPECT_EQ(d.At(r, "sparks_rate"), 0.0) << c.script << " t " << t;
            }
        }
        EXPECT_GT(sliding, 20) << c.script;
    }
}

} // namespace
} // namespace tv
