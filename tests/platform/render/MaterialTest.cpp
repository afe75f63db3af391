/*
 * Checks how Material stores named values and how Texture stores pixels, by writing through the
 * public calls and reading back. The error tests work through the log: a LogCapture is created
 * after the object is set up and before the faulty call, so the expected report is captured while
 * the call itself returns normally. The texture test reads its outcome from the text that Validate
 * returns instead.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tv {
namespace {

TEST(Material, NamedPropertiesRoundTrip) {
    Material m("Nitro flame");
    EXPECT_FALSE(m.HasProperty("_Glow"));
    m.SetFloat("_Glow", 0.75f);
    m.SetVector("_Scroll", Vector4(1, 2, 3, 4));
    m.SetColor("_Tint", Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_TRUE(m.HasProperty("_Glow"));
    EXPECT_TRUE(m.HasProperty("_Tint"));
    EXPECT_EQ(0.75f, m.GetFloat("_Glow"));
    EXPECT_EQ(Vector4(1, 2, 3, 4), m.GetVector("_Scroll"));
    EXPECT_EQ((Color{0.1f, 0.2f, 0.3f, 0.4f}), m.GetColor("_Tint"));
    EXPECT_EQ(Vector4(0.1f, 0.2f, 0.3f, 0.4f), m.GetVector("_Tint"));  // colours and vectors share storage
    m.SetFloat("_Glow", 2.f);
    EXPECT_EQ(2.f, m.GetFloat("_Glow"));
}

TEST(Material, TheUsualColourNamesAddressColourAndEmission) {
    Material m("Body", Color{1.f, 0.f, 0.f, 1.f});
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ((Color{1.f, 0.f, 0.f, 1.f}), m.GetColor("_Color"));
    m.SetColor("_Color", Color{0.f, 1.f, 0.f, 1.f});
    // Emission is set above 1 and must come back as 2, so the setter may not clamp it to the 0 to
    // 1 range.
    m.SetColor("_EmissionColor", Color{2.f, 2.f, 0.f, 1.f});
    EXPECT_EQ((Color{0.f, 1.f, 0.f, 1.f}), m.color);
    EXPECT_EQ((Color{2.f, 2.f, 0.f, 1.f}), m.emission);
}

TEST(Material, AMissingPropertyReadsZeroAndIsReportedOnce) {
    Material m("Brake light");
    LogCapture log;
    EXPECT_EQ(0.f, m.GetFloat("_Intensity"));
    // The same read is repeated so that the count of 1 below shows the report is not logged per
    // call.
    EXPECT_EQ(0.f, m.GetFloat("_Intensity"));
    EXPECT_EQ(Vector4(0.f), m.GetVector("_Offset"));
    EXPECT_EQ(1, log.count("material 'Brake light' has no float property '_Intensity'"));
    EXPECT_EQ(1, log.count("material 'Brake light' has no vector property '_Offset'"));
}

TEST(Material, AKindMismatchIsReportedAndLeavesTheValue) {
    Material m("Glass");
    m.SetFloat("_Alpha", 0.5f);
    m.SetVector("_Wind", Vector4(1.f));
    LogCapture log;
    // A mismatch is tried in both directions, since a name keeps the kind it was first set with.
    m.SetVector("_Alpha", Vector4(3.f));
    m.SetFloat("_Wind", 2.f);
    EXPECT_EQ(0.5f, m.GetFloat("_Alpha"));
    EXPECT_EQ(Vector4(1.f), m.GetVector("_Wind"));
    EXPECT_TRUE(log.contains("material 'Glass': property '_Alpha' is a float"));
    EXPECT_TRUE(log.contains("material 'Glass': property '_Wind' is a vector"));
}

TEST(Texture, PixelsRoundTripAndValidateChecksTheSize) {
    Texture t("Checker", 4, 2, 0x000000ffu);
    t.SetPixel(3, 1, 0xff8040c0u);
    EXPECT_EQ(0xff8040c0u, t.GetPixel(3, 1));
    EXPECT_EQ(0x000000ffu, t.GetPixel(0, 0));
    EXPECT_EQ(0u, t.GetPixel(4, 0));  // outside reads as transparent black
    EXPECT_EQ("", t.Validate());
    // pixels holds bytes, four to a pixel: 4 x 2 x 4 = 32, so dropping one leaves the 31 in the
    // message.
    t.pixels.pop_back();
    EXPECT_NE(std::string::npos, t.Validate().find("texture 'Checker': 31 bytes"));
}

} // namespace
} // namespace tv
