/*
 * Checks that a capture receives log lines of every level while the echo switch and echo level
 * decide only what reaches stderr, and that level names convert back to their levels. The echo
 * settings belong to the whole process, so tests that change them hold a guard.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

/// Restores the process's echo settings whatever a test leaves behind.
struct EchoGuard {
    Log::Level level = Log::echoLevel();
    ~EchoGuard() {
        Log::setEchoLevel(level);
        Log::setEchoToStderr(true);
    }
};

TEST(Log, CapturesEveryLevelWhateverReachesTheTerminal) {
    // Declared first so that its destructor also runs when an ASSERT leaves the test early.
    EchoGuard guard;
    for (bool echo : {true, false}) {
        Log::setEchoToStderr(echo);
        Log::setEchoLevel(Log::Level::Error);
        // A fresh capture for each pass, so the second sees 4 lines and not 8.
        LogCapture log;
        ::testing::internal::CaptureStderr();
        Log::debug("d");
        Log::info("i");
        Log::warning("w");
        Log::error("e");
        // This also ends the stderr capture, which must happen before the next pass starts
        // another.
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].level, Log::Level::Debug);
        EXPECT_EQ(lines[1].level, Log::Level::Info);
        EXPECT_EQ(lines[2].level, Log::Level::Warning);
        EXPECT_EQ(lines[3].level, Log::Level::Error);
        EXPECT_EQ(lines[2].text, "w");  // the terminal's prefix is not part of the line
        EXPECT_EQ(terminal, echo ? "error: e\n" : "");
    }
}

TEST(Log, TheTerminalShowsTheEchoLevelAndAbove) {
    EchoGuard guard;
    struct Case {
        Log::Level lowest;
        const char* shown;
    };
    // Only warnings and errors get a prefix on the terminal.
    const Case cases[] = {
        {Log::Level::Debug, "d\ni\nwarning: w\nerror: e\n"},
        {Log::Level::Info, "i\nwarning: w\nerror: e\n"},
        {Log::Level::Warning, "warning: w\nerror: e\n"},
        {Log::Level::Error, "error: e\n"},
    };
    for (const Case& c : cases) {
        Log::setEchoLevel(c.lowest);
        ::testing::internal::CaptureStderr();
        Log::debug("d");
        Log::info("i");
        Log::warning("w");
        Log::error("e");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown) << Log::LevelName(c.lowest);
    }
}

TEST(Log, LevelsGoByTheirNames) {
    for (Log::Level l : {Log::Level::Debug, Log::Level::Info, Log::Level::Warning, Log::Level::Error})
        EXPECT_EQ(Log::LevelFromName(Log::LevelName(l)), l);
    // Unknown, upper-case and empty names give no level rather than a default one.
    EXPECT_FALSE(Log::LevelFromName("verbose"));
    EXPECT_FALSE(Log::LevelFromName("DEBUG"));
    EXPECT_FALSE(Log::LevelFromName(""));
}

} // namespace
} // namespace tv
