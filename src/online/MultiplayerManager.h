#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

class Button;
class InputField;
class RoomSession;
class Text;
class Toast;
struct RoomEvent;

/// The menu's room manager: connects to the room service, shows how many players are online
/// (every 3 s), creates private two-seat rooms named by a four-digit code or joins one by its
/// code, and loads the city map once the player is in a room. A request on its way shows the
/// waiting screen; a refusal closes it and shows the server's message in a toast.
class MultiplayerManager : public Component {
    TV_COMPONENT(MultiplayerManager, Component)
public:
    static void Reflect(TypeBuilder<MultiplayerManager>& b);

    /// Seats of a private room; players in a room beyond which the map is not entered.
    static constexpr int kPrivateSeats = 2;
    static constexpr int kMaxPlayers = 20;
    /// Codes drawn for one CREATE before giving up on codes already in use.
    static constexpr int kCodeDraws = 10;
    /// The map scene of online play.
    static constexpr int kMapScene = 2;

    /// The service region connected to (the session's when empty).
    std::string region;
    /// Code of the last private room asked for, 1000..9999 (0 before the first).
    int privateRoomName = 0;
    /// Where the player types (or taps) a room code.
    Ref<InputField> privateRoomInputField;
    /// "Current online n of 20".
    Ref<Text> numberOfPlayers;
    /// Leads into online play; off while exactly 20 players are online.
    Ref<Button> multiplayerButton;
    /// The private-room panel; shown by the menu's controls, hidden by DisconectFromRoomButton.
    Ref<GameObject> roomCodePanel;
    /// This manager sits in the main menu and keeps the online count up to date.
    bool ifIsMenu = true;
    /// Shown while a create or join is on its way (optional).
    Ref<GameObject> waitingScreen;
    /// CREATE and JOIN: usable only while connected (optional).
    Ref<Button> createButton;
    Ref<Button> joinButton;
    /// A line of the panel saying whether the service is reachable (optional).
    Ref<Text> statusText;

    /// Joins a random room, or creates one if none can be joined (after a watched advert).
    /// Not connected, or refused: the waiting screen closes and a toast says why.
    void connectMulti();
    /// Draws a code and creates a two-seat room by that name (only while connected).
    void CreateRoomButton();
    /// Joins the room named by the code field's text.
    void JoinRoom();
    /// Leaves the room and hides the panel.
    void DisconectFromRoomButton();
    /// The waiting screen's close control: gives up the request (or leaves the room).
    void closeWaiting();
    /// The panel's digit keys: append one digit (0..9) to the code field / take the last off.
    void typeDigit(int digit);
    void eraseDigit();
    /// Shows the panel (the ONLINE control).
    void openRoomCodePanel();
    /// The count refresh: "Current online n of 20"; the online control off at exactly 20.
    void refreshOnlineCount();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnRoomEvent(const RoomEvent& event);
    void Create();
    void LoadMap();
    void ShowWaiting(bool show);
    void ShowAndroidToastMessage(const std::string& message);

    RoomSession* session_ = nullptr;
    int listener_ = 0;
    int draws_ = 0;
    bool cancelled_ = false;
    bool loadingMap_ = false;
};

} // namespace tv
