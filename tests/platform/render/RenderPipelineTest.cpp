/*
 * Checks how a RenderPipeline takes its settings: allowed values are stored silently, while others
 * are logged, replaced by an allowed value and still applied. It also pins how a pipeline without
 * a real renderer answers, how empty screen sizes are treated and which component types get
 * registered. Each test makes its own pipeline or registry, so no settings carry over from one to
 * another.
 */
#include "platform/render/RenderPipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/render/RenderTypes.h"

namespace tv {
namespace {

TEST(RenderPipeline, AcceptsTheAllowedSettings) {
    RenderPipeline p;
    RenderPipelineSettings s;
    s.renderScale = 0.5f;
    s.shadowMapSize = 1024;
    s.msaa = 4;
    s.hdr = true;
    s.targetFrameRate = 30;
    s.vsync = false;
    LogCapture log;
    EXPECT_TRUE(p.Apply(s));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(0.5f, p.settings().renderScale);
    EXPECT_EQ(1024, p.settings().shadowMapSize);
    EXPECT_EQ(4, p.settings().msaa);
    EXPECT_EQ(30, p.settings().targetFrameRate);
    EXPECT_FALSE(p.settings().vsync);
}

TEST(RenderPipeline, OutOfRangeSettingsAreReportedAndReplacedByTheNearestAllowed) {
    struct Case {
        RenderPipelineSettings in;
        // The start of the report after "render settings: ". For NaN it is the field name alone,
        // so the printed form of NaN is not pinned.
        std::string message;
        float scale;
        int shadow;
        int msaa;
        int fps;
    };
    // Starts from the default settings and edits one field, so each case has a single fault and
    // its other expected columns are simply the defaults.
    const auto with = [](auto edit) {
        RenderPipelineSettings s;
        edit(s);
        return s;
    };
    // Shadow sizes go to the nearest power of two: 1500 is 476 from 1024 but 548 from 2048, so
    // 1024 wins. An msaa of 3 lies midway between 2 and 4 and takes the lower. NaN has no nearest
    // value and falls back to the default scale of 1.
    const Case cases[] = {
        {with([](auto& s) { s.renderScale = 3.f; }), "renderScale 3.0", 2.f, 2048, 1, 0},
        {with([](auto& s) { s.renderScale = 0.1f; }), "renderScale 0.1", 0.25f, 2048, 1, 0},
        {with([](auto& s) { s.renderScale = std::numeric_limits<float>::quiet_NaN(); }), "renderScale", 1.f, 2048, 1, 0},
        {with([](auto& s) { s.shadowMapSize = 1500; }), "shadowMapSize 1500", 1.f, 1024, 1, 0},
        {with([](auto& s) { s.shadowMapSize = 5000; }), "shadowMapSize 5000", 1.f, 4096, 1, 0},
        {with([](auto& s) { s.shadowMapSize = 600; }), "shadowMapSize 600", 1.f, 512, 1, 0},
        {with([](auto& s) { s.qualityLevel = 3; }), "qualityLevel 3", 1.f, 2048, 1, 0},
        {with([](auto& s) { s.maxQueuedFrames = 0; }), "maxQueuedFrames 0", 1.f, 2048, 1, 0},
        {with([](auto& s) { s.msaa = 3; }), "msaa 3", 1.f, 2048, 2, 0},
        {with([](auto& s) { s.msaa = 8; }), "msaa 8", 1.f, 2048, 4, 0},
        {with([](auto& s) { s.targetFrameRate = -5; }), "targetFrameRate -5", 1.f, 2048, 1, 0},
    };
    for (const Case& c : cases) {
        RenderPipeline p;
        LogCapture log;
        // False means that something was corrected, not that the settings were refused; the checks
        // below find the corrected values in place.
        EXPECT_FALSE(p.Apply(c.in)) << c.message;
        EXPECT_TRUE(log.contains("render settings: " + c.message)) << c.message;
        EXPECT_EQ(c.scale, p.settings().renderScale) << c.message;
        EXPECT_EQ(c.shadow, p.settings().shadowMapSize) << c.message;
        EXPECT_EQ(c.msaa, p.settings().msaa) << c.message;
        EXPECT_EQ(c.fps, p.settings().targetFrameRate) << c.message;
    }
}

TEST(RenderPipeline, TheNullRendererDrawsNothingAndRefusesScreenshots) {
    RenderPipeline p;
    EXPECT_FALSE(p.drawing());
    LogCapture log;
    EXPECT_FALSE(p.RequestScreenshot("/tmp/x.png"));
    EXPECT_TRUE(log.contains("screenshot '/tmp/x.png' not taken"));
}

TEST(RenderPipeline, ScreenSizeIgnoresEmptySizes) {
    RenderPipeline p;
    // One empty side is enough to have the whole size ignored; the height of 500 is not taken
    // either.
    p.SetScreenSize(0, 500);
    EXPECT_EQ(RenderPipeline::kDefaultScreenSize, p.screenSize());
    p.SetScreenSize(800, 600);
    EXPECT_EQ(Vector2(800.f, 600.f), p.screenSize());
}

TEST(RenderTypes, RegistersTheComponentTypesByName) {
    TypeRegistry types;
    RegisterRenderTypes(types);
    for (const char* name : {"Camera", "Light", "MeshFilter", "MeshRenderer", "RenderSettings"}) {
        const TypeInfo* t = types.Find(name);
        ASSERT_NE(nullptr, t) << name;
        // Being known by name is not enough: the registry must also be able to create the
        // component.
        EXPECT_TRUE(t->canCreate()) << name;
    }
}

} // namespace
} // namespace tv
