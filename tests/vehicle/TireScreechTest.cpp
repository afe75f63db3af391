#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <algorithm>
#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "vehicle/CarRig.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/TireScreech.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

// The rig's car with a squeal source and clips on every surface row. The wheels' slips are
// written by hand between steps and the squeal updated directly, so each case sees exactly
// the slips it names.
struct Squeal {
    explicit Squeal(const std::string& roadName = "Road") {
        rig.Run(0.1);  // the surface table is filled on the first frame
        for (GroundSurface& row : GroundSurfaceMaster::surfaceTypesStatic(rig.engine)) {
            row.tireSnd = tire;
            row.rimSnd = rim;
            row.tireRimSnd = mixed;
        }
        GroundSurfaceMaster::surfaceTypesStatic(rig.engine)[0].name = roadName;
        snd = &rig.car->AddComponent<AudioSource>();
        snd->loop = true;
        ts = &rig.car->AddComponent<TireScreech>();
        rig.Run(0.04);
        ts->vp = rig.vp;  // the squeal sits on the car root here, not below it
        ts->wheels.assign(rig.wheels.begin(), rig.wheels.end());
        ts->slipThreshold = 3.f;
    }
    // slip per wheel (sideways), popped per wheel
    void Set(const std::array<float, 4>& slip, const std::array<bool, 4>& popped) {
        for (std::size_t i = 0; i < 4; ++i) {
            Wheel& w = *rig.wheels[i];
            w.sidewaysSlip = slip[i];
            w.forwardSlip = 0.f;
            w.popped = popped[i];
            w.grounded = true;
            w.contactPoint.surfaceType = 0;
        }
    }
    CarRig rig;
    std::shared_ptr<AudioClip> tire = AudioClip::Create("squeal", 1.0);
    std::shared_ptr<AudioClip> rim = AudioClip::Create("rim", 1.0);
    std::shared_ptr<AudioClip> mixed = AudioClip::Create("mixed", 1.0);
    AudioSource* snd = nullptr;
    TireScreech* ts = nullptr;
};

TEST(TireScreech, TheClipFollowsThePoppedFlagsOfTheSlippingWheels) {
    struct Case {
        const char* what;
        std::array<float, 4> slip;
        std::array<bool, 4> popped;
        int kind;  // 0 silent, 1 tyre, 2 rim, 3 both
        const char* clip;
    };
    const Case cases[] = {
        {"all slipping, none popped", {4, 4, 4, 4}, {false, false, false, false}, 1, "squeal"},
        {"all slipping, all popped", {4, 4, 4, 4}, {true, true, true, true}, 2, "rim"},
        {"every slipping wheel popped, an inflated one grips", {0, 0, 4, 4}, {false, false, true, true}, 2, "rim"},
        {"one slipping popped, one slipping inflated", {0, 0, 4, 4}, {false, false, true, false}, 3, "mixed"},
        {"a popped wheel that grips does not count", {4, 4, 0, 0}, {false, false, true, true}, 1, "squeal"},
        {"no slipping wheel: silent, rim clip held", {1, 1, 1, 1}, {false, false, false, false}, 0, "rim"},
    };
    for (const Case& c : cases) {
        Squeal s;
        s.Set(c.slip, c.popped);
        s.ts->Update();
        s.ts->Update();
        EXPECT_EQ(s.ts->clipKind, c.kind) << c.what;
        ASSERT_TRUE(s.snd->clip) << c.what;
        EXPECT_EQ(s.snd->clip->name, c.clip) << c.what;
        EXPECT_EQ(s.snd->isPlaying(), c.kind != 0) << c.what;
    }
}

TEST(TireScreech, VolumeRuleOnTheDeffaultRowAndElsewhere) {
    struct Case {
        const char* what;
        const char* row0;
        int grounded;
        float perStep;  // volume gained a 0.02 s update
        float settles;  // volume after many updates
    };
    // slip 3.5 over a threshold of 3: loudness 0.25
    const Case cases[] = {
        {"Deffault: towards loudness + 1 at dt x 4", "Deffault", 4, 0.08f, 1.25f},
        {"Deffault ignores the grounded share", "Deffault", 2, 0.08f, 1.25f},
        {"other rows: loudness x grounded share at dt x 2", "Road", 4, 0.04f, 0.25f},
        {"other rows, half the wheels grounded", "Road", 2, 0.04f, 0.125f},
    };
    for (const Case& c : cases) {
        Squeal s(c.row0);
        s.Set({3.5f, 3.5f, 3.5f, 3.5f}, {false, false, false, false});
        s.ts->Update();  // starts the clip from silence
        ASSERT_TRUE(s.snd->isPlaying()) << c.what;
        EXPECT_FLOAT_EQ(s.snd->volume, 0.f) << c.what;
        s.rig.vp->groundedWheels = c.grounded;
        s.ts->Update();
        EXPECT_NEAR(s.snd->volume, std::min(c.perStep, c.settles), 1e-5f) << c.what;
        for (int i = 0; i < 100; ++i) s.ts->Update();
        EXPECT_NEAR(s.snd->volume, c.settles, 1e-5f) << c.what;
        EXPECT_NEAR(s.ts->volume(), c.settles, 1e-5f) << c.what;

        s.Set({0.f, 0.f, 0.f, 0.f}, {false, false, false, false});
        s.ts->Update();
        EXPECT_FALSE(s.snd->isPlaying()) << c.what << ": silent and stopped at no slip";
        EXPECT_EQ(s.ts->volume(), 0.f) << c.what;
    }
}

} // namespace
} // namespace tv
