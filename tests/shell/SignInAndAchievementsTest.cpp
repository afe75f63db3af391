/*
 * Exercises sign-in, achievements and the services configuration against a local GameServices in a
 * scratch folder. The shell asks the services, the answer arrives in a later frame, and the
 * results show up as user prefs, label text and recorded toasts. Tests therefore run a frame
 * between a request and its check. Achievements are also written to the folder, so a second rig on
 * the same path sees what the first one unlocked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

using testing::ScratchFolder;

constexpr double kFrame = 1.0 / 60.0;

ServicesConfig ThreeAchievements() {
    ServicesConfig c;
    c.pushId = "push-id";
    // The digit at index 17 ends each id and names its title, giving Title 0 to Title 2, the texts
    // the toast checks expect.
    for (const char* id : {"AAAAAAAAAAAAAAAAA0", "AAAAAAAAAAAAAAAAA1", "AAAAAAAAAAAAAAAAA2"})
        c.achievements.push_back({id, std::string("Title ") + id[17], "Description"});
    return c;
}

/// An engine with the local services on a data folder, and a scene with a shell whose
/// name label is optional.
struct ServicesRig {
    Engine engine;
    GameServices* services = nullptr;
    Text* name = nullptr;
    AppSettings* shell = nullptr;
    // Titles in the order their first unlock was reported; an unlock repeated later must add
    // nothing.
    std::vector<std::string> toasts;

    // With fail set, sign-in is made to fail; with label off, name stays null and the shell is
    // given no label.
    ServicesRig(const std::filesystem::path& dir, bool fail = false, bool label = true) {
        auto s = std::make_unique<GameServices>(ThreeAchievements(), dir, PlayerProfile::LoadOrCreate(dir), fail);
        // The raw pointer has to be taken before the move below, which gives the services to the
        // engine.
        services = s.get();
        // The callback captures this rig, so the rig must stay where it was built for as long as
        // the services can report.
        services->onFirstUnlock = [this](const AchievementInfo& a) { toasts.push_back(a.title); };
        engine.AddModule(std::move(s));
        if (label) name = &engine.CreateGameObject("Name").AddComponent<Text>();
    }
    // Replaces the shell pointer with a new one. The first frame lets the shell ask for sign-in
    // and the second lets the answer arrive.
    void Scene() {
        shell = &engine.CreateGameObject("AppSettings").AddComponent<AppSettings>([&](AppSettings& a) {
            if (name) a.userNameText = name;
        });
        engine.RunFrame(kFrame);
        engine.RunFrame(kFrame);
    }
};

TEST(SignIn, TheFirstSceneSignsInAFrameLaterAndASecondSceneLogsTheLoginEventAgain) {
    ScratchFolder dir("signin");
    ServicesRig rig(dir.path());
    // Built by hand instead of through Scene, which runs two frames and would hide the state
    // between request and answer.
    rig.shell = &rig.engine.CreateGameObject("AppSettings").AddComponent<AppSettings>([&](AppSettings& a) {
        a.userNameText = rig.name;
    });
    rig.engine.RunFrame(kFrame);
    // Never inside the call: nothing is stored in the frame that asks.
    EXPECT_EQ(rig.engine.prefs().GetString(prefkeys::kUserID), "");
    rig.engine.RunFrame(kFrame);
    const std::string id = rig.services->profile().Id();
    EXPECT_EQ(rig.engine.prefs().GetString(prefkeys::kUserID), id);
    // The name is Player followed by whatever the id holds after its first 18 characters.
    EXPECT_EQ(rig.engine.prefs().GetString(prefkeys::kUserName), "Player" + id.substr(18));
    EXPECT_EQ(rig.name->text, "Player" + id.substr(18));
    EXPECT_EQ(rig.services->loginEvents(), 0);  // not signed in before: the check was skipped

    // The old shell goes away but the engine, services and prefs stay, so the next scene starts
    // with the player already signed in.
    rig.engine.DestroyImmediate(rig.shell->gameObject());
    // Emptied so that the name found below must have been written again by the second shell.
    rig.name->SetText("");
    rig.Scene();
    EXPECT_EQ(rig.services->loginEvents(), 1);
    EXPECT_EQ(rig.name->text, "Player" + id.substr(18));
}

TEST(SignIn, AFailedSignInKeepsTheStoredKeysAndAMissingLabelIsNoProblem) {
    ScratchFolder dir("signin-fail");
    // Sign-in fails and there is no label, so both conditions are covered by one rig.
    ServicesRig first(dir.path(), true, false);
    LogCapture log;
    first.Scene();
    EXPECT_TRUE(log.contains("Failed Login"));
    EXPECT_FALSE(first.engine.prefs().HasKey(prefkeys::kUserID));
    // Planted after the first failure, to show that a second one neither clears nor overwrites
    // stored keys.
    first.engine.prefs().SetString(prefkeys::kUserID, "kept-id");
    first.engine.prefs().SetString(prefkeys::kUserName, "Kept");
    first.engine.DestroyImmediate(first.shell->gameObject());
    first.Scene();
    EXPECT_EQ(first.engine.prefs().GetString(prefkeys::kUserID), "kept-id");
    EXPECT_EQ(first.engine.prefs().GetString(prefkeys::kUserName), "Kept");
    EXPECT_EQ(first.services->loginEvents(), 0);
}

TEST(Achievements, ZeroToTwoUnlockOnceAndPersistOtherNumbersDoNothing) {
    ScratchFolder dir("achievements");
    // Declared outside the block, so the time from the first rig can be compared with what the
    // second one loads.
    long long firstTime = 0;
    {
        ServicesRig rig(dir.path());
        rig.Scene();
        // Valid numbers are 0 to 2, so these two lie just past either end and must cause neither a
        // toast nor progress.
        for (int i : {3, -1}) rig.shell->setAchievment(i);
        rig.engine.RunFrame(kFrame);
        EXPECT_TRUE(rig.toasts.empty());
        for (const AchievementState& a : rig.services->achievements()) EXPECT_EQ(a.progress, 0.0);
        for (int i : {0, 1, 2}) rig.shell->setAchievment(i);
        rig.engine.RunFrame(kFrame);
        EXPECT_EQ(rig.toasts, (std::vector<std::string>{"Title 0", "Title 1", "Title 2"}));
        firstTime = rig.services->achievements()[2].firstUnlock;
        EXPECT_GT(firstTime, 0);
        // Unlocking the third a second time must leave the toast count at 3 and the first unlock
        // time as it was.
        rig.shell->setAchievment(2);
        rig.engine.RunFrame(kFrame);
        EXPECT_EQ(rig.toasts.size(), 3u);
        EXPECT_EQ(rig.services->achievements()[2].firstUnlock, firstTime);
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "achievements.json").c_str(), &st), 0);
    // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The first rig has been destroyed by now, so progress found here comes from the folder. No
    // scene is run, which shows that loading happens when the services are built.
    ServicesRig again(dir.path());
    for (const AchievementState& a : again.services->achievements()) EXPECT_EQ(a.progress, 100.0);
    EXPECT_EQ(again.services->achievements()[2].firstUnlock, firstTime);
}

TEST(Achievements, OpeningTheSettingsUnlocksTheThird) {
    ScratchFolder dir("achievements-settings");
    ServicesRig rig(dir.path());
    rig.Scene();
    rig.shell->toSettings();
    rig.engine.RunFrame(kFrame);
    // Opening the settings unlocks index 2, hence Title 2 and no other toast.
    EXPECT_EQ(rig.toasts, (std::vector<std::string>{"Title 2"}));
    EXPECT_EQ(rig.services->achievements()[0].progress, 0.0);
}

TEST(Achievements, AConfigurationIsCheckedAndAFaultNamesTheFileAndThePath) {
    ScratchFolder dir("services-config");
    const std::string good = R"({"id": "AAAAAAAAAAAAAAAAA0", "title": "T", "description": "D"})";
    // A faulty configuration and the path within it that the error should point to.
    struct Case {
        std::string json;
        const char* path;
    };
    // The faults are, in order: an id one character short, two achievements where three are
    // needed, a missing title, an unknown key, a missing pushId and an id with a character that is
    // not allowed. The unknown key and the missing pushId are reported ahead of the empty list
    // beside them.
    const Case cases[] = {
        {R"({"pushId": "p", "achievements": [{"id": "AAAAAAAAAAAAAAAA0", "title": "T", "description": "D"}, )" + good +
             ", " + good + "]}",
         "/achievements/0/id"},
        {R"({"pushId": "p", "achievements": [)" + good + ", " + good + "]}", "/achievements"},
        {R"({"pushId": "p", "achievements": [{"id": "AAAAAAAAAAAAAAAAA0", "description": "D"}, )" + good + ", " + good +
             "]}",
         "/achievements/0/title"},
        {R"({"pushId": "p", "extra": 1, "achievements": []})", "/extra"},
        {R"({"achievements": []})", "/pushId"},
        {R"({"pushId": "p", "achievements": [{"id": "AAAAAAAAAAAAAAAA!0", "title": "T", "description": "D"}, )" + good +
             ", " + good + "]}",
         "/achievements/0/id"},
    };
    for (const Case& c : cases) {
        const auto file = dir.path() / "services.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(file, std::ios::trunc) << c.json;
        std::string error;
        EXPECT_FALSE(ServicesConfig::Load(file, error)) << c.json;
        // The message must hold the file name, a colon and the path together, so a correct path
        // without the file would fail.
        EXPECT_NE(error.find(file.string() + ": " + c.path), std::string::npos) << error;
    }
    std::string error;
    // The configuration found by the asset locator must load as well, with three entries to match
    // the numbers 0 to 2 the shell accepts.
    const auto shipped = ServicesConfig::Load(AssetLocator::Find("services.json"), error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->achievements.size(), 3u);
}

} // namespace
} // namespace tv
