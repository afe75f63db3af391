/*
 * Plays through the menu scene as a player would, by clicking objects at their canvas paths, and
 * checks which pages are shown, which page number is current and what ends up in the stored
 * preferences. Most tests go through one rig that loads the scene and lets it settle; the page
 * switching for the car choice and the car freeze are tried on a bare engine instead. The page
 * number and the visible page are checked separately, because going back from the settings changes
 * one and not the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/FrontDoorRig.h"
#include "controls/MenuCamera.h"
#include "menus/CarMenu.h"
#include "menus/MenuCanvasChanger.h"
#include "menus/MenuScrollChanger.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

// The scene is loaded and run for two frames before a test touches it, since the page objects are
// looked up and dereferenced without a null check.
struct MenuRig : FrontDoorRig {
    MenuRig() {
        Load(1);
        Frames(2);
    }
    MenuCanvasChanger& pages() { return *engine.FindObjectOfType<MenuCanvasChanger>(); }
    // A path that finds nothing gives the same answer as a hidden object, so a false result does
    // not prove that the object exists.
    bool Shown(const std::string& path) {
        GameObject* go = engine.Find(path);
        return go && go->activeInHierarchy();
    }
};

TEST(MenuPages, TheCarOnTheTurntableDoesNotReportItsGroundAsBadData) {
    // The turntable has no surface table; only a row missing from a table is a mistake.
    LogCapture log;
    // Made after the log capture, so that lines written while the scene loads are caught as well.
    MenuRig rig;
    rig.Seconds(3.0);
    EXPECT_FALSE(log.contains("outside the surface table"));
}

TEST(MenuPages, RaceLeadsThroughTheGarageToTheRaceListAndBackStepByStep) {
    MenuRig rig;
    EXPECT_TRUE(rig.Shown("Canvas/MainPage"));
    EXPECT_FALSE(rig.Shown("Canvas/BackButton"));
    ASSERT_TRUE(rig.Click("Canvas/MainPage/RACE"));
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 1);
    EXPECT_FALSE(rig.Shown("Canvas/MainPage"));
    EXPECT_TRUE(rig.Shown("Canvas/Garage"));
    EXPECT_TRUE(rig.Shown("Canvas/BackButton"));
    ASSERT_TRUE(rig.Click("Canvas/NEXT"));
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 2);
    EXPECT_TRUE(rig.Shown("Canvas/RacePage"));
    EXPECT_FALSE(rig.Shown("Canvas/Garage"));

    // Back from the races: the garage, back button still there.
    ASSERT_TRUE(rig.Click("Canvas/BackButton"));
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 1);
    EXPECT_TRUE(rig.Shown("Canvas/Garage"));
    EXPECT_TRUE(rig.Shown("Canvas/BackButton"));
    // The paint tab is open when the player leaves; back to the main page shows the car tab.
    ASSERT_TRUE(rig.Click("Canvas/Garage/SkinPanel/PAINT"));
    ASSERT_TRUE(rig.Click("Canvas/BackButton"));
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 0);
    EXPECT_TRUE(rig.Shown("Canvas/MainPage"));
    EXPECT_FALSE(rig.Shown("Canvas/BackButton"));
    // The car list can count as shown only while its parents are active, so the garage has to be
    // opened again before the tabs are checked.
    ASSERT_TRUE(rig.Click("Canvas/MainPage/RACE"));
    EXPECT_TRUE(rig.Shown("Canvas/Garage/SkinPanel/CarList"));
    EXPECT_FALSE(rig.Shown("Canvas/Garage/SkinPanel/PaintList 0"));
}

TEST(MenuPages, BackOnTheMainPageChangesNothingNotEvenTheCamera) {
    MenuRig rig;
    MenuCamera& camera = *rig.engine.FindObjectOfType<MenuCamera>();
    // Switched off by hand first: if going back touched the camera here, it would show as enabled
    // afterwards.
    camera.SetEnabled(false);
    // The back button is hidden on the main page, so the handler is called directly within a
    // frame.
    rig.InFrame([&] { rig.pages().getBack(); });
    EXPECT_FALSE(camera.enabled());
    EXPECT_TRUE(rig.Shown("Canvas/MainPage"));
    EXPECT_FALSE(rig.Shown("Canvas/BackButton"));
}

TEST(MenuPages, BackFromSettingsShowsTheMainPageAndKeepsThePageNumber) {
    MenuRig rig;
    ASSERT_TRUE(rig.Click("Canvas/MainPage/SETTINGS"));
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 3);
    EXPECT_TRUE(rig.Shown("Canvas/SettingsPage"));
    EXPECT_FALSE(rig.Shown("Canvas/MainPage"));
    // Esc presses the visible back control.
    rig.InFrame([&] { Input::Of(rig.engine).FeedKey(KeyCode::Escape, true); });
    rig.InFrame([&] { Input::Of(rig.engine).FeedKey(KeyCode::Escape, false); });
    EXPECT_TRUE(rig.Shown("Canvas/MainPage"));
    EXPECT_FALSE(rig.Shown("Canvas/SettingsPage"));
    // Still 3, whereas going back from the garage sets the number to 0. Code that reads the page
    // number cannot take it as proof of what is on screen.
    EXPECT_EQ(MenuCanvasChanger::currentScene(rig.engine), 3);
}

TEST(MenuPages, FreeRideSkipsTheRaceListAndLoadsTheWorld) {
    MenuRig rig;
    ASSERT_TRUE(rig.Click("Canvas/MainPage/FREE RIDE"));
    // The same button that leads to page 2 after RACE starts loading the map here.
    ASSERT_TRUE(rig.Click("Canvas/NEXT"));
    EXPECT_EQ(rig.engine.prefs().GetInt(prefkeys::kScene), 2);
    EXPECT_EQ(rig.engine.prefs().GetInt(prefkeys::kGameType), 1);
    ASSERT_TRUE(rig.Until("FreeRide", 5.0));
    EXPECT_EQ(rig.Count("loading_screen_canvas"), 1);
}

TEST(MenuPages, PrivateRoomOpensThePanelWhoseRoomControlsWaitForARoomsServer) {
    MenuRig rig;
    EXPECT_TRUE(rig.Shown("Canvas/MainPage/ONLINE"));
    EXPECT_FALSE(rig.Shown("Canvas/RoomCodePanel"));
    // ONLINE is the random room behind the advert: it puts up the waiting screen.
    ASSERT_TRUE(rig.Click("Canvas/MainPage/ONLINE"));
    rig.Frames(1);
    EXPECT_TRUE(rig.Shown("Canvas/WaitingScreen"));
    EXPECT_FALSE(rig.Shown("Canvas/RoomCodePanel"));
    // The waiting screen is closed before the next main page button is pressed.
    ASSERT_TRUE(rig.Click("Canvas/WaitingScreen/CLOSE"));
    ASSERT_TRUE(rig.Click("Canvas/MainPage/PRIVATE ROOM"));
    rig.Frames(1);
    EXPECT_TRUE(rig.Shown("Canvas/RoomCodePanel"));
    // No rooms server in this run: nothing to create or join a room on.
    EXPECT_FALSE(rig.Click("Canvas/RoomCodePanel/CREATE"));
    EXPECT_FALSE(rig.Click("Canvas/RoomCodePanel/JOIN"));
    EXPECT_EQ(rig.engine.Find("Canvas/RoomCodePanel/Status")->GetComponent<Text>()->text,
              "Online play needs a rooms server");
    EXPECT_EQ(rig.engine.Find("Canvas/MainPage/OnlineCount")->GetComponent<Text>()->text, "Current online 0 of 20");
    // The digit keys type the code; LEAVE hides the panel.
    for (const char* key : {"4", "0", "7", "1", "9"}) ASSERT_TRUE(rig.Click(std::string("Canvas/RoomCodePanel/Keypad/") + key));
    // Five keys were pressed and four digits kept: 4, 0, 7, 1 fill the field and the 9 is dropped.
    EXPECT_EQ(rig.engine.Find("Canvas/RoomCodePanel/Code")->GetComponent<InputField>()->text(), "4071");
    EXPECT_EQ(rig.engine.Find("Canvas/RoomCodePanel/Code/Text")->GetComponent<Text>()->text, "4071");
    ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/Keypad/Erase"));
    EXPECT_EQ(rig.engine.Find("Canvas/RoomCodePanel/Code")->GetComponent<InputField>()->text(), "407");
    ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/LEAVE"));
    EXPECT_FALSE(rig.Shown("Canvas/RoomCodePanel"));
}

TEST(MenuPages, CarChoosingSwitchesAllButItsLastTwoObjects) {
    // With five objects, 0, 1 and 2 are switched on while 3 and 4 are left alone. With three, just
    // object 0 is; with two or fewer, nothing is, and the short lists must not be indexed below
    // zero.
    for (int length : {0, 1, 2, 3, 5}) {
        Engine engine;
        auto& pages = engine.CreateGameObject("Pages").AddComponent<MenuCanvasChanger>();
        std::vector<GameObject*> objects;
        for (int i = 0; i < length; ++i) {
            GameObject& go = engine.CreateGameObject("Object " + std::to_string(i));
            // They start inactive, so an active one afterwards was switched on by the call under
            // test.
            go.SetActive(false);
            objects.push_back(&go);
            pages.carChoosing.emplace_back(&go);
        }
        pages.toCarChoosing();
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(objects[i]->activeSelf(), i <= length - 3) << "length " << length << ", object " << i;
    }
}

TEST(MenuPages, ThePaintTabShowsOnlyTheChosenCarsList) {
    for (int car : {0, 1, 5}) {
        MenuRig rig;
        // Stored after the scene has loaded, so the tab must read the chosen car when it is
        // opened, not keep the one from loading.
        rig.engine.prefs().SetInt(prefkeys::kPlayerCar, car);
        MenuScrollChanger& tabs = *rig.engine.FindObjectOfType<MenuScrollChanger>(true);
        tabs.setCarPaint();
        EXPECT_EQ(tabs.position, car);
        ASSERT_EQ(tabs.paint_scrolls.size(), 2u);
        // There are two paint lists, so car 5 matches neither and both must be off; the position
        // still takes the value 5.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(tabs.paint_scrolls[i]->activeSelf(), i == car) << "car " << car;
        EXPECT_FALSE(tabs.car_choosing_scroll->activeSelf());
        // The two tabs use opposite indexes while the paint tab is open: image 0 for the car tab,
        // image 1 for the paint tab.
        EXPECT_EQ(tabs.car->sprite, tabs.images_car[0]);
        EXPECT_EQ(tabs.paint->sprite, tabs.images_paint[1]);
    }
}

TEST(CarMenu, FreezeLeavesOnlyVerticalMovementAndMakesTheBodyDynamic) {
    Engine engine;
    GameObject& car = engine.CreateGameObject("Car");
    auto& body = car.AddComponent<Rigidbody>();
    // Set beforehand, so that the dynamic body found at the end is the work of Freeze.
    body.SetKinematic(true);
    car.AddComponent<CarMenu>().Freeze();
    const auto c = body.constraints();
    EXPECT_TRUE(HasFlag(c, RigidbodyConstraints::FreezePositionX));
    EXPECT_FALSE(HasFlag(c, RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasFlag(c, RigidbodyConstraints::FreezePositionZ));
    EXPECT_TRUE(HasFlag(c, RigidbodyConstraints::FreezeRotation));
    EXPECT_FALSE(body.isKinematic());
}

} // namespace
} // namespace tv
