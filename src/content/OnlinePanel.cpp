/*
 * Adds online play to the menu: a manager object, a private room button and player count on the
 * main page, a panel for room codes and a waiting screen. Clicks on these controls are bound by
 * name to methods of the manager, which gets pointers to the texts, buttons, input field and
 * panels it works with. ONLINE takes another path and goes through the advert component first.
 * Both panels are built hidden.
 */
#include "content/OnlinePanel.h"

#include <string>

#include "content/AdvertUi.h"
#include "content/MenuUiKit.h"
#include "online/MultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "startup/AdsInitializer.h"
#include "race/RaceUiKit.h"

namespace tv {

namespace {

using Kit = RaceUiKit;
const Vector2 kCentre{0.5f, 0.5f};

/// A panel that takes the pointers over it, so nothing behind it is clicked through.
GameObject& Panel(Engine& e, GameObject& parent, const std::string& name, const Vector2& size,
                  const Vector2& position = Vector2(0.f)) {
    GameObject& panel = Kit::Node(e, parent, name, kCentre, size, position);
    // Nearly opaque: the garage behind would show through the digit keys.
    panel.AddComponent<Image>([](Image& i) { i.color = Color{0.05f, 0.06f, 0.09f, 0.96f}; });
    return panel;
}

// Lays out the digit keys and the erase key. The keys do not touch the input field; they call the
// manager, which holds the pointer to it.
void Keypad(Engine& e, GameObject& panel, MultiplayerManager& manager) {
    GameObject& pad = Kit::Node(e, panel, "Keypad", kCentre, {600.f, 330.f}, {0.f, -60.f});
    const Vector2 key{180.f, 70.f};
    for (int d = 0; d <= 9; ++d) {
        // 1 2 3 / 4 5 6 / 7 8 9 / 0 in the middle of the last row.
        const int slot = d == 0 ? 10 : d - 1;
        // The slot gives column and row by remainder and division by 3. Digit 5 has slot 4, column
        // 1 and row 1, so it lands at x 0, y 40; digit 0 has slot 10 and lands at x 0, y -120.
        const float x = (static_cast<float>(slot % 3) - 1.f) * 200.f;
        const float y = 120.f - static_cast<float>(slot / 3) * 80.f;
        const std::string name = std::to_string(d);
        MenuUiKit::TextButton(e, pad, name, name, kCentre, key, {x, y}, MenuUiKit::kQuiet, 40)
            .onClick.AddBinding(manager, "typeDigit", BindingArgument(MethodArg(d)));
    }
    // Takes the place of slot 11, right of the 0. The place left of the 0 stays empty.
    MenuUiKit::TextButton(e, pad, "Erase", "<", kCentre, key, {200.f, -120.f}, MenuUiKit::kQuiet, 40)
        .onClick.AddBinding(manager, "eraseDigit");
}

} // namespace

// Expects the main page and its ONLINE button to be built already. The manager it returns lives on
// a root object of its own, so switching pages or panels off leaves it active.
MultiplayerManager& OnlinePanel::Build(Engine& e, GameObject& canvas, GameObject& page, Button& online) {
    GameObject& host = e.CreateGameObject("MultiplayerManager");
    MultiplayerManager& manager = host.AddComponent<MultiplayerManager>();
    manager.ifIsMenu = true;
    manager.multiplayerButton = &online;
    // ONLINE is the random room behind the advert; the private rooms have a control of their own.
    MenuUiKit::TextButton(e, page, "PRIVATE ROOM", "PRIVATE ROOM", {1.f, 0.5f}, {400.f, 80.f}, {-850.f, -180.f},
                          MenuUiKit::kQuiet, 34)
        .onClick.AddBinding(manager, "openRoomCodePanel");
    // Beside ONLINE, on its left: the rows of the right column stay as they are.
    Text& count = Kit::Words(e, page, "OnlineCount", "Current online 0 of 20", {1.f, 0.5f}, {420.f, 60.f},
                             {-850.f, -110.f}, 32, TextAnchor::MiddleRight);
    count.color = Color{0.8f, 0.85f, 0.9f, 1.f};
    manager.numberOfPlayers = &count;

    // Above the middle, so the menu's toast line under it stays readable.
    GameObject& panel = Panel(e, canvas, "RoomCodePanel", {1100.f, 800.f}, {0.f, 60.f});
    Kit::Words(e, panel, "Title", "PRIVATE ROOM", {0.5f, 1.f}, {1000.f, 100.f}, {0.f, -60.f}, 60);
    Text& status = Kit::Words(e, panel, "Status", "", {0.5f, 1.f}, {1000.f, 50.f}, {0.f, -125.f}, 28);
    status.color = Color{0.75f, 0.8f, 0.85f, 1.f};
    manager.statusText = &status;
    Kit::Words(e, panel, "Hint", "CREATE a room and tell your friend its code, or type a code and JOIN",
               {0.5f, 1.f}, {1000.f, 50.f}, {0.f, -175.f}, 26);

    GameObject& field = Kit::Node(e, panel, "Code", {0.5f, 1.f}, {420.f, 90.f}, {0.f, -250.f});
    field.AddComponent<Image>([](Image& i) { i.color = Color{0.f, 0.f, 0.f, 0.6f}; });
    // Limits a room code to four characters.
    InputField& input = field.AddComponent<InputField>([](InputField& f) { f.characterLimit = 4; });
    Text& digits = Kit::Words(e, field, "Text", "", kCentre, {420.f, 90.f}, Vector2(0.f), 64);
    digits.color = MenuUiKit::kAccent;
    // Copies the field's content into the visible label. No fixed argument is bound here, unlike
    // on the digit keys, where the digit is part of the binding.
    input.onValueChanged.AddBinding(digits, "SetText");
    manager.privateRoomInputField = &input;
    Keypad(e, panel, manager);

    const Vector2 bottom{0.5f, 0.f};
    const Vector2 size{300.f, 100.f};
    Button& create = MenuUiKit::TextButton(e, panel, "CREATE", "CREATE", bottom, size, {-330.f, 100.f},
                                           MenuUiKit::kAccent, 48);
    create.onClick.AddBinding(manager, "CreateRoomButton");
    Button& join = MenuUiKit::TextButton(e, panel, "JOIN", "JOIN", bottom, size, {0.f, 100.f}, MenuUiKit::kAccent, 48);
    join.onClick.AddBinding(manager, "JoinRoom");
    MenuUiKit::TextButton(e, panel, "LEAVE", "LEAVE", bottom, size, {330.f, 100.f}, MenuUiKit::kQuiet, 48)
        .onClick.AddBinding(manager, "DisconectFromRoomButton");
    // The manager gets pointers to CREATE and JOIN, but not to LEAVE, which is bound to it by its
    // click alone.
    manager.createButton = &create;
    manager.joinButton = &join;
    manager.roomCodePanel = &panel;
    // Hidden once its children are wired. PRIVATE ROOM on the main page calls the manager's
    // `openRoomCodePanel`, and the manager holds this pointer.
    panel.SetActive(false);

    GameObject& waiting = Panel(e, canvas, "WaitingScreen", {900.f, 420.f});
    Kit::Words(e, waiting, "Text", "Please wait...", kCentre, {860.f, 120.f}, {0.f, 60.f}, 52);
    MenuUiKit::TextButton(e, waiting, "CLOSE", "CLOSE", bottom, {300.f, 100.f}, {0.f, 80.f}, MenuUiKit::kQuiet, 44)
        .onClick.AddBinding(manager, "closeWaiting");
    waiting.SetActive(false);
    manager.waitingScreen = &waiting;
    // Comes last because the advert component needs both the manager and the waiting screen. It is
    // the binding that `MainPage` leaves out for this button.
    online.onClick.AddBinding(AdvertUi::Build(e, canvas, manager, waiting), "prepareForAd");
    return manager;
}

} // namespace tv
