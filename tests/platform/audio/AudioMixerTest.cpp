/*
 * Checks that an AudioMixer takes and returns values only for parameters exposed by name, and that
 * calls with unknown names fail and are logged.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

TEST(AudioMixer, OnlyExposedParametersCanBeSetAndRead) {
    LogCapture log;
    AudioMixer mixer("Main");
    // The value given here is the one ClearFloat goes back to after a SetFloat.
    mixer.ExposeParameter("MusicVolume", -80.f);
    float v = 123.f;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -80.f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -6.f));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -6.f);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -80.f);

    // A failed GetFloat must leave the caller's variable alone, so 5 has to survive.
    v = 5.f;
    EXPECT_FALSE(mixer.SetFloat("SfxVolume", 0.f));
    EXPECT_FALSE(mixer.GetFloat("SfxVolume", v));
    EXPECT_EQ(v, 5.f);
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(log.contains("AudioMixer 'Main': SetFloat of unknown parameter 'SfxVolume'"));
    EXPECT_TRUE(log.contains("AudioMixer 'Main': GetFloat of unknown parameter 'SfxVolume'"));
}

} // namespace
} // namespace tv
