/*
 * Turns button presses into requests to the room session, and the session's events into map loads,
 * waiting-screen changes and toasts. A press handler only asks; the answer comes later through
 * OnRoomEvent, which loads the map on a join and closes the waiting screen on a failure.
 * cancelled_ ties the two halves together: closeWaiting sets it while a request is out, and the
 * event handler then leaves the room it gets or stops drawing new codes. Awake subscribes before
 * Start asks for the connection, and OnDestroy ends the subscription.
 */
#include "online/MultiplayerManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {
// The server's word for a code someone else holds: a fresh one is drawn.
constexpr std::string_view kNameTaken = "A game with this name already exists";
constexpr double kCountPeriod = 3.0;
} // namespace

TV_DEFINE_COMPONENT(MultiplayerManager)

void MultiplayerManager::Reflect(TypeBuilder<MultiplayerManager>& b) {
    // InvokeRepeating and CancelInvoke name refreshOnlineCount by the same string registered here,
    // so a rename has to change all of them together.
    b.Field("region", &MultiplayerManager::region)
        .Field("privateRoomName", &MultiplayerManager::privateRoomName)
        .Field("privateRoomInputField", &MultiplayerManager::privateRoomInputField)
        .Field("numberOfPlayers", &MultiplayerManager::numberOfPlayers)
        .Field("multiplayerButton", &MultiplayerManager::multiplayerButton)
        .Field("roomCodePanel", &MultiplayerManager::roomCodePanel)
        .Field("ifIsMenu", &MultiplayerManager::ifIsMenu)
        .Field("waitingScreen", &MultiplayerManager::waitingScreen)
        .Field("createButton", &MultiplayerManager::createButton)
        .Field("joinButton", &MultiplayerManager::joinButton)
        .Field("statusText", &MultiplayerManager::statusText)
        .Method("connectMulti", &MultiplayerManager::connectMulti)
        .Method("CreateRoomButton", &MultiplayerManager::CreateRoomButton)
        .Method("JoinRoom", &MultiplayerManager::JoinRoom)
        .Method("DisconectFromRoomButton", &MultiplayerManager::DisconectFromRoomButton)
        .Method("closeWaiting", &MultiplayerManager::closeWaiting)
        .Method("typeDigit", &MultiplayerManager::typeDigit)
        .Method("eraseDigit", &MultiplayerManager::eraseDigit)
        .Method("openRoomCodePanel", &MultiplayerManager::openRoomCodePanel)
        .Method("refreshOnlineCount", &MultiplayerManager::refreshOnlineCount);
}

void MultiplayerManager::Awake() {
    session_ = engine().GetModule<RoomSession>();
    // A region already set on the component wins; the session's own is taken only when the field
    // is empty.
    if (region.empty() && session_) region = session_->region();
    Log::info("You connected to: " + region);
    // Scheduled before the session check, so without a session the label still gets a count, which
    // is then 0.
    if (ifIsMenu) InvokeRepeating("refreshOnlineCount", 0.0, kCountPeriod);
    if (!session_) return;
    // The callback captures this, so it must not outlive the component; the id kept in listener_
    // is what OnDestroy needs to remove it.
    listener_ = session_->Subscribe([this](const RoomEvent& e) { OnRoomEvent(e); });
    // Back from the map: the room is left behind.
    if (session_->InRoom()) session_->LeaveRoom();
}

void MultiplayerManager::Start() {
    if (session_) session_->Connect();
}

void MultiplayerManager::OnDestroy() {
    if (session_ && listener_) session_->Unsubscribe(listener_);
    listener_ = 0;
}

void MultiplayerManager::Update() {
    const bool connected = session_ && session_->IsConnected();
    // CREATE and JOIN go dead while a request is out or a room is held, so a second request cannot
    // be started from them.
    const bool free = connected && !session_->RequestPending() && !session_->InRoom();
    if (Button* b = createButton.get()) b->interactable = free;
    if (Button* b = joinButton.get()) b->interactable = free;
    if (Text* t = statusText.get()) {
        // The null test has to stay first, because the later branches call through session_.
        if (!session_) t->text = "Online play needs a rooms server";
        else if (connected) t->text = "Connected to " + region;
        else if (session_->IsLive()) t->text = "Connecting...";
        else t->text = "Cannot reach the rooms server" + (session_->problem().empty() ? "" : ": " + session_->problem());
    }
}

void MultiplayerManager::refreshOnlineCount() {
    const int n = session_ ? session_->onlineCount() : 0;
    if (Text* t = numberOfPlayers.get()) t->text = "Current online " + std::to_string(n) + " of 20";
    // With no session n is 0 and the button stays usable; connectMulti then tells the player why
    // online play is not available.
    if (Button* b = multiplayerButton.get()) b->interactable = n != kMaxPlayers;
}

void MultiplayerManager::connectMulti() {
    cancelled_ = false;
    // Asked while the link is down (or with a request already out), the player would wait
    // behind the waiting screen for nothing: it closes and says why.
    std::string problem;
    // The order matters: JoinRandom stands last, so it is called only when a session exists, is
    // connected and holds no room. An empty problem afterwards means that the request went out.
    if (!session_) problem = "Online play needs a rooms server";
    else if (!session_->IsConnected()) problem = "Not connected to the online service";
    else if (session_->InRoom()) problem = "Already in a room";
    else if (!session_->JoinRandom()) problem = "A room request is already on its way";
    if (problem.empty()) {
        ShowWaiting(true);
        return;
    }
    ShowWaiting(false);
    ShowAndroidToastMessage(problem);
}

void MultiplayerManager::CreateRoomButton() {
    if (!session_ || !session_->IsConnected()) return;
    // Each press starts a new count, so retries used up by an earlier press do not shorten this
    // one.
    draws_ = 0;
    cancelled_ = false;
    Create();
}

// Shared by the button and by the retry in OnRoomEvent. It uses session_ unchecked: the button
// tests it first, and the retry runs inside one of the session's own events. The draw is counted
// before the request, so after the tenth code draws_ is 10, the retry test 10 < 10 fails and the
// player gets the server's message.
void MultiplayerManager::Create() {
    ++draws_;
    // Starting at 1000 keeps each code at four digits with no leading zero, so the number and its
    // text always match.
    privateRoomName = engine().random().RangeInclusive(1000, 9999);
    if (session_->CreateRoom(std::to_string(privateRoomName), kPrivateSeats)) ShowWaiting(true);
}

void MultiplayerManager::JoinRoom() {
    if (!session_) return;
    // A missing field counts as an empty code, which is still handed to the session; the waiting
    // screen opens only if the session takes the request.
    const std::string code = privateRoomInputField ? privateRoomInputField->text() : std::string();
    cancelled_ = false;
    if (session_->JoinRoom(code)) ShowWaiting(true);
}

void MultiplayerManager::DisconectFromRoomButton() {
    if (session_) session_->LeaveRoom();
    if (GameObject* panel = roomCodePanel.get()) panel->SetActive(false);
}

void MultiplayerManager::closeWaiting() {
    // Read before LeaveRoom so that it records the state at the press. With no request out it
    // becomes false, and a later join is not mistaken for one the player gave up.
    cancelled_ = session_ && session_->RequestPending();
    if (session_) session_->LeaveRoom();
    ShowWaiting(false);
}

void MultiplayerManager::typeDigit(int digit) {
    InputField* field = privateRoomInputField.get();
    // The range check keeps the character sum below within '0'..'9': 7 gives '7', while 10 would
    // give ':'.
    if (!field || digit < 0 || digit > 9) return;
    field->SetText(field->text() + static_cast<char>('0' + digit));
}

void MultiplayerManager::eraseDigit() {
    InputField* field = privateRoomInputField.get();
    // pop_back on an empty string is undefined, so an empty field ends here.
    if (!field || field->text().empty()) return;
    std::string text = field->text();
    text.pop_back();
    field->SetText(text);
}

void MultiplayerManager::openRoomCodePanel() {
    if (GameObject* panel = roomCodePanel.get()) panel->SetActive(true);
}

void MultiplayerManager::OnRoomEvent(const RoomEvent& e) {
    using K = RoomEvent::Kind;
    const std::string players = std::to_string(e.players);
    switch (e.kind) {
    case K::Connected:
        Log::info("You connected to: " + region);
        if (ifIsMenu) {
            // The schedule made in Awake is dropped first so that two do not run side by side; the
            // new one starts with no delay and refreshes the count at once.
            CancelInvoke("refreshOnlineCount");
            InvokeRepeating("refreshOnlineCount", 0.0, kCountPeriod);
        }
        break;
    case K::Disconnected:
        Log::info("You disconected from server");
        ShowWaiting(false);
        break;
    case K::RoomCreated: Log::info("Room created: " + e.text); break;
    case K::CreateFailed:
        Log::info("Room creating error: " + e.text);
        // Another room holds the code: draw again rather than fail in silence.
        if (e.text == kNameTaken && draws_ < kCodeDraws && !cancelled_) {
            Create();
            break;
        }
        ShowWaiting(false);
        ShowAndroidToastMessage(e.text);
        break;
    case K::Joined:
        Log::info(players + ": 20");
        if (cancelled_) {
            // The close control came first: the player does not want this room.
            session_->LeaveRoom();
            cancelled_ = false;
            break;
        }
        if (e.players <= kMaxPlayers) LoadMap();
        break;
    case K::JoinFailed:
        Log::info(e.text);
        ShowWaiting(false);
        ShowAndroidToastMessage(e.text);
        break;
    case K::PlayerEntered:
        Log::info(players + ": 2");
        // The map may already be loading from the player's own join; LoadMap's guard makes this
        // second call harmless.
        LoadMap();
        break;
    case K::PlayerLeft: Log::info(players + ": 2"); break;
    }
}

void MultiplayerManager::LoadMap() {
    // Written ahead of the guard, so the flag is set even when the map is already showing or
    // loading.
    engine().prefs().SetInt(prefkeys::kIsMultiplayer, 1);
    // A second load of the map while it loads or shows would leave a ghost of the player's car.
    if (loadingMap_ || engine().activeScene().buildIndex == kMapScene) return;
    // Not cleared again in this class, so one manager starts at most one map load.
    loadingMap_ = true;
    engine().LoadScene(kMapScene);
}

void MultiplayerManager::ShowWaiting(bool show) {
    if (GameObject* w = waitingScreen.get()) w->SetActive(show);
}

void MultiplayerManager::ShowAndroidToastMessage(const std::string& message) {
    // The session is told of the message even when the scene holds no Toast to show it.
    if (session_) session_->NoteToast(message);
    if (Ref<Toast> toast = engine().FindObjectOfType<Toast>()) toast->Show(message);
}

} // namespace tv
