// Listening to the game: headless runs of the real binary record their mix with
// --record-audio, and the recordings are measured for level, clipping, the engine's note
// and the sounds that belong to each moment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/MixAnalysis.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

// The mix's level targets: loud enough to hear, never near full scale.
constexpr double kPeakCeilingDb = -1.0;
constexpr double kQuietestDb = -45.0;   // one idling car far from nothing
constexpr double kLoudestRmsDb = -14.0;

// Every test runs the game binary as a child process and then measures the files it leaves behind,
// so nothing here touches the engine directly. Google Test builds a fresh fixture for each test.
// Runs inside one test share the scratch folder and its data directory, while separate tests start
// with their own.
class MixRecording : public ::testing::Test {
protected:
    /// Runs torvane headless with `args`, recording to `name`.wav; the recording.
    mix::Recording Record(const std::string& name, const std::string& args, bool withTelemetry = false) {
        // The name is the stem of the .wav, .csv and .out files, so two runs in one test need
        // different names or the second overwrites the first.
        const std::string wav = (scratch.path() / (name + ".wav")).string();
        // The variable assignments in front of the program need a POSIX-style shell. The shell
        // splits the line at spaces, which lets args carry several flags in one string but means
        // the paths must not contain any.
        std::string cmd = std::string("ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ") + TORVANE_BIN +
                          " --headless --quiet --data-dir " + (scratch.path() / "data").string() +
                          " --record-audio " + wav + " " + args;
        if (withTelemetry) cmd += " --telemetry " + (scratch.path() / (name + ".csv")).string();
        cmd += " > " + (scratch.path() / (name + ".out")).string() + " 2>&1";
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
        // recorded with its command line and the test still goes on to load the file.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return mix::Load(wav);
    }

    /// The named columns of the player's rows of `name`.csv, one vector per column.
    std::vector<std::vector<double>> Columns(const std::string& name, const std::vector<std::string>& wanted) {
        // The file exists only if Record ran earlier with the same name and withTelemetry set.
        std::ifstream in(scratch.path() / (name + ".csv"));
        std::string line;
        std::getline(in, line);
        std::vector<std::string> header;
        // The stream holds its own copy of the row, so line can be reused for the cells while the
        // row is being split.
        for (std::stringstream ss(line); std::getline(ss, line, ',');) header.push_back(line);
        std::vector<int> at;
        for (const std::string& w : wanted) {
            // An index of -1 marks a column that was not found. It fails the check below, but the
            // slot is kept so that at stays in step with wanted.
            int index = -1;
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header[i] == w) index = static_cast<int>(i);
            EXPECT_GE(index, 0) << "no column " << w;
            at.push_back(index);
        }
        std::vector<std::vector<double>> out(wanted.size());
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            for (std::stringstream ss(line); std::getline(ss, line, ',');) cells.push_back(line);
            // A missing column or a short row gives 0.0 instead of being skipped. That keeps the
            // vectors equally long, so index i means the same row in each column.
            for (std::size_t k = 0; k < at.size(); ++k)
                out[k].push_back(at[k] >= 0 && at[k] < static_cast<int>(cells.size()) ? std::atof(cells[at[k]].c_str()) : 0.0);
        }
        return out;
    }

    static std::string Script(const char* file) { return std::string(TORVANE_TEST_DATA_DIR) + "/drive/" + file; }

    testing::ScratchFolder scratch{"mix"};
};

TEST_F(MixRecording, EverySecondOfEachMomentStaysWithinTheLevelTargets) {
    struct Case {
        const char* name;
        std::string args;
        // The end time must match the --seconds value in args, because the recording's length is
        // checked against it.
        double from, to;  // seconds measured
        double quietestDb;
    };
    const Case cases[] = {
        {"idle", "--scene ProvingGround --car Teshka --drive " + Script("idle.json") + " --seconds 6", 1, 6, kQuietestDb},
        {"full-throttle", "--scene ProvingGround --car TrophyTruck --drive " + Script("full-throttle.json") + " --seconds 16",
         1, 16, kQuietestDb},
        {"slide", "--scene ProvingGround --car Teshka --drive " + Script("drift.json") + " --seconds 10", 1, 10, kQuietestDb},
        {"overheat-wreck", "--scene ProvingGround --car TrophyTruck --drive " + Script("nitro-overheat.json") + " --seconds 24",
         1, 24, kQuietestDb},
        // Eight cars on the grid and racing: the loud end of the mix.
        {"race", "--scene 4 --autopilot --seconds 45", 1, 45, -30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mix::Recording r = Record(c.name, c.args);
        // A fatal failure here leaves the whole test, so the cases after it are not run.
        ASSERT_EQ(r.rate, 48000);
        ASSERT_NEAR(r.seconds(), c.to, 0.01);
        // One-second windows are measured separately so that a short loud or silent stretch cannot
        // hide in an average. From 1 to 6 this gives five windows, the last being 5 to 6, and the
        // 1e-9 keeps rounding from dropping it.
        for (double t = c.from; t + 1.0 <= c.to + 1e-9; t += 1.0) {
            const mix::Levels lv = mix::Measure(r, t, t + 1.0);
            EXPECT_EQ(lv.clipped, 0) << "second " << t;
            EXPECT_LE(lv.peakDb, kPeakCeilingDb) << "second " << t;
            EXPECT_LE(lv.rmsDb, kLoudestRmsDb) << "second " << t;
            EXPECT_GE(lv.rmsDb, c.quietestDb) << "second " << t;
        }
    }
}

TEST_F(MixRecording, AWholeRaceWithEightCarsSitsInTheTargetBandWithoutClipping) {
    const mix::Recording r = Record("race", "--scene 4 --autopilot --seconds 60");
    // This is one measurement over the full length, start included, so the RMS band can be
    // narrower than the per-second limits above.
    const mix::Levels lv = mix::Measure(r, 0.0, r.seconds());
    EXPECT_EQ(lv.clipped, 0);
    EXPECT_LE(lv.peakDb, kPeakCeilingDb);
    EXPECT_GE(lv.rmsDb, -24.0);
    EXPECT_LE(lv.rmsDb, -14.0);
}

TEST_F(MixRecording, TheEngineNoteRisesThroughEachGearAndDropsAtEachUpshift) {
    const mix::Recording r =
        Record("gears", "--scene ProvingGround --car TrophyTruck --drive " + Script("full-throttle.json") + " --seconds 16", true);
    const auto cols = Columns("gears", {"t", "gear"});
    std::vector<double> shifts;  // upshift times
    // A shift is timed at the first row that shows a higher gear than the row before. Downshifts
    // are passed over.
    for (std::size_t i = 1; i < cols[1].size(); ++i)
        if (cols[1][i] > cols[1][i - 1]) shifts.push_back(cols[0][i]);
    ASSERT_GE(shifts.size(), 3u) << "the run should shift up at least three times";
    // The note: the engine tone's fundamental, 55 Hz at pitch 1.
    auto note = [&](double t) { return mix::Dominant(r, 20.0, 120.0, 0.5, t - 0.25, t); };
    for (std::size_t k = 0; k < shifts.size(); ++k) {
        SCOPED_TRACE("upshift at " + std::to_string(shifts[k]));
        // The note is taken from the quarter second that ends at the given time. For a shift at
        // 4.00 s, the first window is 3.70 to 3.95 and the second 4.10 to 4.35, so neither one
        // straddles the shift.
        const double before = note(shifts[k] - 0.05);
        const double after = note(shifts[k] + 0.35);
        EXPECT_LT(after, before - 3.0) << "the note should drop at the shift";
        // The last upshift has no later one to climb towards, so only its drop is checked.
        if (k + 1 < shifts.size()) {
            // Within the gear that follows it climbs again until the next shift.
            EXPECT_GT(note(shifts[k + 1] - 0.05), after + 3.0);
        }
    }
}

TEST_F(MixRecording, TheWarningPlaysThroughTheCountdownAndTheExplosionAtTheWreck) {
    const mix::Recording r =
        Record("wreck", "--scene ProvingGround --car TrophyTruck --drive " + Script("nitro-overheat.json") + " --seconds 24", true);
    const auto cols = Columns("wreck", {"t", "destructed", "boost_gauge"});
    // Here -1 means not seen yet. The tests for a negative value in the loop keep the first
    // matching row and ignore later ones.
    double full = -1.0, wreck = -1.0;
    for (std::size_t i = 0; i < cols[0].size(); ++i) {
        if (full < 0.0 && cols[2][i] >= 99.0) full = cols[0][i];
        if (wreck < 0.0 && cols[1][i] > 0.5) wreck = cols[0][i];
    }
    ASSERT_GT(full, 0.0) << "the nitro gauge never filled";
    // This also catches a car that was never wrecked, since wreck is then still -1.
    ASSERT_GT(wreck, full) << "the car never blew up";
    EXPECT_NEAR(wreck - full, 2.0, 0.1);
    // The alarm's notes (600 Hz climbing an octave, with a second note a third above) stand
    // out of the mix for the whole countdown and are gone once the car is a wreck.
    auto alarm = [&](double t) { return mix::Band(r, 590.0, 1550.0, 5.0, t, t + 0.25); };
    // The baseline comes from before the gauge filled, so it holds what the engine alone puts into
    // the alarm's band.
    const double quiet = alarm(full - 1.5);
    // The windows must end before the wreck. With a countdown of exactly 2 s they start 0.1, 0.35
    // and so on up to 1.6 s after the gauge fills, which makes seven.
    for (double t = full + 0.1; t + 0.25 <= wreck; t += 0.25) EXPECT_GT(alarm(t), 8.0 * quiet) << "at " << t;
    EXPECT_LT(alarm(wreck + 1.6), 2.0 * quiet) << "after the explosion's 1.5 s";
    // The explosion is the loudest moment of the run.
    const double bang = mix::Measure(r, wreck, wreck + 0.3).rmsDb;
    EXPECT_GT(bang, mix::Measure(r, wreck - 0.6, wreck - 0.1).rmsDb + 2.0) << "over the warning";
    EXPECT_GT(bang, mix::Measure(r, wreck + 2.5, wreck + 3.0).rmsDb + 6.0) << "over the wreck's idle";
}

TEST_F(MixRecording, ThePauseMenuIsSilentAndTheRaceSoundsComeBackOnResume) {
    const std::string script = (scratch.path() / "pause.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game is started to read the script.
    std::ofstream(script) << R"([
  {"scene": "GAME", "wait": 5, "key": "Escape"},
  {"wait": 0.1, "expect": {"active": "PauseCanvas"}, "timeout": 1},
  {"wait": 3, "key": "Escape"},
  {"wait": 2}
])";
    const mix::Recording r = Record("pause", "--scene 4 --ui-script " + script + " --seconds 11");
    // The waits put the first Escape near 5 s and the second near 8.1 s (5 + 0.1 + 3). The three
    // windows stay clear of both key presses, so changing a wait means moving the windows too.
    EXPECT_GT(mix::Measure(r, 4.0, 5.0).rmsDb, -40.0) << "racing before the pause";
    EXPECT_LT(mix::Measure(r, 5.1, 8.0).rmsDb, -90.0) << "paused";
    EXPECT_GT(mix::Measure(r, 8.5, 10.5).rmsDb, -40.0) << "racing after the resume";
}

TEST_F(MixRecording, TheSameSeedAndScriptGiveTheSameFileByteForByte) {
    const std::string args = "--scene 4 --autopilot --seconds 12 --seed 7";
    const mix::Recording a = Record("first", args);
    const mix::Recording b = Record("second", args);
    // A plain WAV header takes 44 bytes. Without this check two recordings with no sound in them
    // would count as equal.
    ASSERT_GT(a.bytes.size(), 44u);
    EXPECT_TRUE(a.bytes == b.bytes);
}

TEST_F(MixRecording, RecordingTheMixChangesNeitherTheTelemetryNorTheResults) {
    // Record cannot serve here because it always passes --record-audio. Each run gets its own data
    // directory, so the first cannot affect the second through stored settings.
    auto run = [&](const std::string& name, bool record) {
        const std::string base = (scratch.path() / name).string();
        std::string cmd = std::string("ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ") + TORVANE_BIN +
                          " --headless --quiet --scene 4 --autopilot --seconds 20 --data-dir " + base + "-data" +
                          " --telemetry " + base + ".csv --results " + base + ".json";
        if (record) cmd += " --record-audio " + base + ".wav";
        EXPECT_EQ(std::system((cmd + " > /dev/null 2>&1").c_str()), 0) << cmd;
        // A file that cannot be opened reads as an empty string.
        auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        return read(base + ".csv") + read(base + ".json");
    };
    const std::string silent = run("silent", false);
    // Two runs that wrote nothing would compare equal, so the size is checked first.
    EXPECT_GT(silent.size(), 1000u);
    EXPECT_TRUE(silent == run("recorded", true));
}

TEST_F(MixRecording, TheMasterVolumeIsStoredAndScalesTheWholeMix) {
    // The four runs share one data directory and their order matters: the run without the flag
    // must directly follow the half-volume one, and volume 0 comes last so that no later run picks
    // it up.
    const std::string args = "--scene ProvingGround --car Teshka --drive " + Script("idle.json") + " --seconds 3";
    const double full = mix::Measure(Record("full", args + " --volume 1"), 1.0, 3.0).rmsDb;
    const double half = mix::Measure(Record("half", args + " --volume 0.5"), 1.0, 3.0).rmsDb;
    // Stored: the next run without the flag plays at half volume too.
    const double later = mix::Measure(Record("later", args), 1.0, 3.0).rmsDb;
    // Halving the amplitude lowers the level by 20 * log10(2), which is about 6.02 dB.
    EXPECT_NEAR(full - half, 6.02, 0.2);
    EXPECT_NEAR(later, half, 0.01);
    EXPECT_LT(mix::Measure(Record("silent", args + " --volume 0"), 1.0, 3.0).rmsDb, -150.0);
}

} // namespace
} // namespace tv
