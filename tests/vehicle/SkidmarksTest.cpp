#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/DriveTelemetry.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Text.h"
#include "vehicle/Skidmarks.h"

namespace tv {
namespace {

struct Ring {
    Engine e;
    Skidmarks& s = e.CreateGameObject("Skid").AddComponent<Skidmarks>();
    const Vector3 up{0.f, 1.f, 0.f};
    int Add(float z, int last, bool speedy = false, float opacity = 1.f) {
        return s.AddSkidMark(Vector3(0.f, 0.f, z), up, opacity, last, speedy);
    }
};

TEST(Skidmarks, SectionsJoinBreakOrAreSkippedByDistanceAndSpeed) {
    struct Case {
        const char* what;
        float next;  // metres after the first point
        bool speedy;
        bool joins;  // else a new trail (or skipped when too close)
        bool skipped;
    };
    const Case cases[] = {
        {"closer than 0.23 m is skipped", 0.2f, false, false, true},
        {"0.5 m joins", 0.5f, false, true, false},
        {"0.7 m joins", 0.7f, false, true, false},
        {"0.8 m breaks below 80 km/h", 0.8f, false, false, false},
        {"5 m joins above 80 km/h", 5.f, true, true, false},
    };
    for (const Case& c : cases) {
        Ring r;
        const int first = r.Add(0.f, -1);
        const int next = r.Add(c.next, first, c.speedy);
        if (c.skipped) {
            EXPECT_EQ(next, first) << c.what;
            EXPECT_EQ(r.s.sectionsLaid(), 1) << c.what;
            continue;
        }
        EXPECT_EQ(next, first + 1) << c.what;
        EXPECT_EQ(r.s.section(next).LastIndex, c.joins ? first : -1) << c.what;
    }
}

TEST(Skidmarks, NothingIsLaidWhileOffTransparentOrBelowZeroOpacity) {
    Ring r;
    r.s.draw = false;
    EXPECT_EQ(r.Add(0.f, -1), -1);
    r.s.draw = true;
    EXPECT_EQ(r.Add(0.f, -1, false, -0.1f), -1);
    EXPECT_EQ(r.s.AddSkidMark(Vector3(0.f), r.up, Color32{0, 0, 0, 0}, -1, false), -1);
    EXPECT_EQ(r.s.sectionsLaid(), 0);
    const int a = r.Add(0.f, -1, false, 3.f);
    EXPECT_EQ(r.s.section(a).Colour.a, 255) << "above 1 counts as 1";
    EXPECT_EQ(r.s.section(r.Add(1.f, -1, false, 0.5f)).Colour.a, 127);
    EXPECT_EQ(r.Add(2.f, 99999), 2) << "a link outside the ring starts a trail";
    EXPECT_EQ(r.s.section(2).LastIndex, -1);
}

TEST(Skidmarks, EdgesLieHalfTheWidthAcrossAndATrailsFirstQuadHasNoLength) {
    Ring r;
    const int a = r.Add(0.f, -1);
    const int b = r.Add(0.5f, a);
    const MarkSection& sa = r.s.section(a);
    const MarkSection& sb = r.s.section(b);
    EXPECT_NEAR(std::fabs(sb.Posl.x), 0.185f, 1e-5f);
    EXPECT_NEAR(sb.Posl.x, -sb.Posr.x, 1e-5f);
    EXPECT_NEAR(sb.Pos.y, 0.01f, 1e-6f) << "lifted off the ground";
    // The trail's start took the second section's edges.
    EXPECT_EQ(sa.Posl, sb.Posl);
    EXPECT_EQ(sa.Posr, sb.Posr);
    const Mesh& m = *r.s.marksMesh();
    EXPECT_EQ(m.positions[4 * b], sa.Posl);
    EXPECT_EQ(m.positions[4 * b + 3], sb.Posr);
}

TEST(Skidmarks, AMudSectionUsesTheRightHalfOfTheTexture) {
    Ring r;
    const int a = r.Add(0.f, -1);
    const int b = r.Add(0.5f, a);
    EXPECT_EQ(r.s.marksMesh()->uvs[4 * b + 1].x, 0.5f);
    r.s.Mud = true;
    const int c = r.Add(1.f, b);
    EXPECT_EQ(r.s.marksMesh()->uvs[4 * c].x, 0.5f);
    EXPECT_EQ(r.s.marksMesh()->uvs[4 * c + 1].x, 1.f);
}

TEST(Skidmarks, TheRingWrapsAndATrailStartForgetsTheOldQuadOfItsSlot) {
    Ring r;
    int last = -1;
    for (int i = 0; i <= Skidmarks::MAX_MARKS; ++i) last = r.Add(0.5f * i, last, true);
    EXPECT_EQ(last, 0) << "the oldest slot is reused";
    EXPECT_EQ(r.s.sectionsLaid(), Skidmarks::MAX_MARKS + 1);
    EXPECT_EQ(r.s.markIndex, 1);
    // Slot 1 held a joined quad; a new trail laid there collapses it.
    const Mesh& m = *r.s.marksMesh();
    EXPECT_NE(m.positions[4], m.positions[7]);
    const int start = r.Add(-50.f, -1);
    ASSERT_EQ(start, 1);
    for (int k = 4; k < 8; ++k) EXPECT_EQ(m.positions[k], r.s.section(1).Pos);
}

TEST(Skidmarks, AnObjectAwayFromTheOriginIsMovedThereWithAWarning) {
    LogCapture log;
    Engine e;
    GameObject& go = e.CreateGameObject("Skid");
    go.transform().SetPosition(Vector3(3.f, 0.f, 0.f));
    go.AddComponent<Skidmarks>();
    EXPECT_EQ(go.transform().position(), Vector3(0.f));
    EXPECT_TRUE(log.contains("must be at 0,0,0"));
}

TEST(Skidmarks, TheSpeedTextCountsOnlyAsAWholeNumber) {
    EXPECT_EQ(Skidmarks::SpeedShown("21"), 21);
    EXPECT_EQ(Skidmarks::SpeedShown("0"), 0);
    EXPECT_EQ(Skidmarks::SpeedShown("21.5"), 0);
    EXPECT_EQ(Skidmarks::SpeedShown(""), 0);
    EXPECT_EQ(Skidmarks::SpeedShown("fast"), 0);
}

// Tracks in the proving ground: a car at rest stops laying sections; a full-throttle run
// lays about one a step per wheel once each step covers more than the spacing.
TEST(Skidmarks, SectionsInTheProvingGroundFollowTheDistanceDriven) {
    {
        const DriveTelemetry idle("idle", "Teshka", 8.0);
        const auto rows = idle.Rows(3.0);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(idle.At(rows.front(), "skid_sections"), idle.At(rows.back(), "skid_sections"));
    }
    const DriveTelemetry run("full-throttle", "Teshka", 12.0);
    const auto rows = run.Rows(8.0);
    ASSERT_GT(rows.size(), 100u);
    double expected = 0.0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double dx = run.At(rows[i], "x") - run.At(rows[i - 1], "x");
        const double dz = run.At(rows[i], "z") - run.At(rows[i - 1], "z");
        const double perStep = std::sqrt(dx * dx + dz * dz);
        // The contact moves once a step: a frame without a step lays its point where the last
        // one lay, too close to count. So at most one section a step per wheel.
        expected += 4.0 * perStep / std::max(0.23, perStep);
    }
    const double laid = run.At(rows.back(), "skid_sections") - run.At(rows.front(), "skid_sections");
    EXPECT_NEAR(laid, expected, 0.1 * expected);
}

} // namespace
} // namespace tv

namespace tv {
namespace {

/// The lens logic with a real animator and speed text: covered at 21 or more in mud,
/// cleared at 19 or less or out of the mud, each change once, and only while no fade runs.
struct Lens {
    Engine e;
    Text* speed;
    Animator* animator;
    Skidmarks* marks;
    Lens() {
        GameObject& hud = e.CreateGameObject("Speed");
        speed = &hud.AddComponent<Text>();
        GameObject& overlay = e.CreateGameObject("Mud Lens");
        animator = &overlay.AddComponent<Animator>([](Animator& a) {
            AnimatorState clear, in, out;
            clear.name = "Clear";
            // A state without length never reaches the end the lens waits for.
            clear.length = 0.1f;
            clear.loop = false;
            in.name = "MudLensFadeIn";
            in.length = 0.5f;
            in.loop = false;
            out.name = "MudLensFadeOut";
            out.length = 0.5f;
            out.loop = false;
            a.states = {clear, in, out};
        });
        marks = &e.CreateGameObject("Skid").AddComponent<Skidmarks>();
        marks->speed = speed;
        marks->mudAnimator = animator;
    }
    void Frame(int shown, bool mud, int frames = 1) {
        speed->text = std::to_string(shown);
        for (int i = 0; i < frames; ++i) {
            marks->Mud = mud;
            e.RunFrame(1.0 / 60.0);
        }
    }
};

TEST(MudLens, CoversAtTwentyOneInMudAndClearsAtNineteenOrOutOfIt) {
    struct Case {
        int speed;
        bool mud;
        bool covered;  // from a clear lens, first time
    };
    for (const Case c : {Case{18, true, false}, Case{19, true, false}, Case{20, true, false}, Case{21, true, true},
                         Case{22, true, true}, Case{30, false, false}}) {
        Lens l;
        l.Frame(c.speed, c.mud);
        EXPECT_EQ(l.marks->animaAlreadyPlayed, c.covered) << c.speed << (c.mud ? " in mud" : " out of mud");
    }
    // Covered, then: 20 in mud keeps it, 19 clears it once the fade-in has run, as does leaving.
    for (const Case c : {Case{20, true, true}, Case{19, true, false}, Case{30, false, false}, Case{25, true, true}}) {
        Lens l;
        LogCapture log;
        l.Frame(25, true);
        ASSERT_TRUE(l.marks->animaAlreadyPlayed);
        l.Frame(c.speed, c.mud);
        EXPECT_TRUE(l.marks->animaAlreadyPlayed) << "the fade-in still runs";
        l.Frame(c.speed, c.mud, 40);
        EXPECT_EQ(l.marks->animaAlreadyPlayed, c.covered) << c.speed << (c.mud ? " in mud" : " out of mud");
        EXPECT_EQ(l.animator->GetCurrentStateName(), c.covered ? "MudLensFadeIn" : "MudLensFadeOut");
        EXPECT_EQ(log.count("Mud: ON"), 1);
        EXPECT_EQ(log.count("Mud: OFF"), c.covered ? 0 : 1);
    }
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// Into the proving ground's mud patch at about 55 km/h: the lens is covered while the car
// ploughs on above about 31 km/h (19 mph on the HUD) and cleared once the mud slows it.
TEST(MudLens, CoveredInTheMudPatchAtSpeedAndClearedWhenTheMudSlowsTheCar) {
    const DriveTelemetry d("mud-lens", "Teshka", 13.0);
    int covered = 0;
    for (std::size_t r : d.Rows(5.6)) {
        const double kmh = d.At(r, "speed_kmh");
        if (d.At(r, "mud_lens") == 1.0) {
            ++covered;
            EXPECT_GT(kmh, 30.0) << "t " << d.At(r, "t");
        }
        if (kmh < 29.0) {
            EXPECT_EQ(d.At(r, "mud_lens"), 0.0) << "t " << d.At(r, "t");
        }
    }
    EXPECT_GT(covered, 50);
}

} // namespace
} // namespace tv
