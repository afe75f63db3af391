#pragma once

#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/net/NetMessages.h"
#include "platform/net/RoomClient.h"

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class GameObject;
class NetworkView;
class ObjectTemplate;

/// A ticket for the rooms server and the one-off key that proves it is ours.
struct RoomGrant {
    std::vector<std::uint8_t> ticket;
    RoomTicket::Key key{};
};

/// What the room service tells the game, delivered on the main thread at the start of a frame.
struct RoomEvent {
    enum class Kind { Connected, Disconnected, RoomCreated, CreateFailed, Joined, JoinFailed, PlayerEntered, PlayerLeft };
    Kind kind = Kind::Connected;
    /// The room's name (created, joined), the server's message (failures) or why the link ended.
    std::string text;
    /// Players in the room after the event.
    int players = 0;
};

/// What one remote object did during the run, for the run's net report.
struct RemoteViewStats {
    int viewId = 0;
    std::string owner;
    int updates = 0;
    double firstReceipt = 0; ///< network seconds
    double lastReceipt = 0;
    int paintApplied = 0;
    std::vector<float> lags; ///< seconds, one per update
    std::vector<float> gaps; ///< metres, as the sync component measured them
    std::vector<float> speeds; ///< m/s received, one per update the sync component read
};

/// The game's link to the rooms server, one per engine: it owns the room client, takes its
/// messages off the queue at the start of every frame, keeps the room and its networked
/// objects (a view id, an owner and a template each), creates the objects of the room's
/// players from templates the scene registers, writes the player's own objects' updates at
/// the serialisation rate and hands received ones to the objects' views. What the game says
/// (requests, object events, updates) is held and leaves on the send beat, at the send rate.
class RoomSession : public EngineModule {
public:
    struct Settings {
        std::string host;
        int port = 0;
        /// Shown as the place connected to; the rooms server has one region.
        std::string region;
        /// Fetches a ticket (on a worker thread): none, with the reason in `problem`, on failure.
        std::function<std::optional<RoomGrant>(std::string& problem)> ticket;
    };
    static constexpr int kDefaultSendRate = 20;
    static constexpr int kDefaultSerializationRate = 10;

    explicit RoomSession(Settings settings);
    ~RoomSession() override;

    /// Starts connecting (ticket, then the link) unless connected or already on the way.
    void Connect();
    /// The server has welcomed this player and the link is up.
    bool IsConnected() const { return state_ == State::Ready; }
    /// A link is up or being made: the game runs on the wall clock meanwhile.
    bool IsLive() const { return state_ != State::Idle && state_ != State::Failed; }
    const std::string& region() const { return settings_.region; }
    const std::string& playerId() const { return playerId_; }
    /// Why the last link ended or could not be made ("" while none failed).
    const std::string& problem() const { return problem_; }
    /// The server's clock, seconds (0 before the first answer to a ping).
    double NetworkTime();

    /// Asks for a room named `name` with `maxPlayers` seats (>= 1); false when not connected.
    bool CreateRoom(const std::string& name, int maxPlayers);
    bool JoinRoom(const std::string& name);
    /// Asks for a seat in the fullest open random room, or a new one; false when not connected,
    /// already in a room or with a request on its way.
    bool JoinRandom();
    /// Leaves the room; this player's objects leave with it, the others' are removed here.
    void LeaveRoom();
    bool InRoom() const { return !room_.empty(); }
    /// A request to create or join is on its way.
    bool RequestPending() const { return pending_ != Pending::None; }
    const std::string& room() const { return room_; }
    int seat() const { return seat_; }
    int players() const { return players_; }
    /// Players in rooms on the whole server, as last reported (0 before a report).
    int onlineCount() const { return onlineCount_; }

    /// Listeners get every event until they unsubscribe with the returned handle.
    int Subscribe(std::function<void(const RoomEvent&)> listener);
    void Unsubscribe(int handle);

    /// Packets per second the link may send and object updates per second; set by the sync
    /// components as they are created (1..100).
    void SetSendRate(int perSecond);
    void SetSerializationRate(int perSecond);
    int sendRate() const { return sendRate_; }
    int serializationRate() const { return serializationRate_; }
    /// Send beats since the link came up (each puts every held message on the wire) and
    /// the messages they sent.
    int sendBeats() const { return sendBeats_; }
    int messagesSent() const { return messagesSent_; }
    /// Beats per second of network time from the first beat on the synced clock to the last
    /// (0 before two such beats).
    double SendBeatsPerSecond() const {
        const double span = lastBeatTime_ - firstBeatTime_;
        return span > 0 ? (sendBeats_ - firstTimedBeat_) / span : 0.0;
    }
    /// Messages written since the last send beat, waiting for the next.
    int MessagesWaiting() const { return client_ ? client_->Queued() : 0; }

    /// Objects of this name are made from `source` (the scene's own templates; forgotten when
    /// the scene unloads). Remote objects waiting for their template are made at once.
    void RegisterTemplate(const std::string& name, std::shared_ptr<const ObjectTemplate> source);
    /// Asks the server for a networked object from the registered template `name` at a pose;
    /// `made` gets the object once the server has given it a view id. False when not in a
    /// room or the template is not registered.
    bool Instantiate(const std::string& name, const Vector3& position, const Quaternion& rotation,
                     std::function<void(GameObject&)> made);

    /// Who an object being made belongs to: taken by its NetworkView while it wakes.
    struct Claim {
        int viewId = 0;
        std::string owner;
        bool mine = false;
    };
    std::optional<Claim> TakeClaim();
    void Attach(NetworkView& view);
    void Detach(NetworkView& view);
    /// The run's record of remote view `viewId` (null for own or unknown views).
    RemoteViewStats* StatsFor(int viewId);
    const std::vector<RemoteViewStats>& remoteStats() const { return stats_; }

    /// Toasts the room manager showed, in order (for the run's report).
    void NoteToast(const std::string& text) { toasts_.push_back(text); }
    const std::vector<std::string>& toasts() const { return toasts_; }

    void ReadInput(Engine& engine) override;
    void BeginFrameUpdate(Engine& engine) override;
    /// The frame's last hook: the send beat (the player's updates written on it when they are
    /// due), so what this frame wrote leaves when the beat is due.
    void EndRender(Engine& engine) override;
    void SceneUnloading(Engine& engine) override;
    void SceneLoaded(Engine& engine) override;

private:
    enum class State { Idle, FetchingTicket, Connecting, Ready, Failed };
    enum class Pending { None, Create, Join };
    struct View {
        std::string owner;
        std::string templateName;
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        bool mine = false;
        Ref<GameObject> object;
        NetworkView* attached = nullptr;
        std::vector<std::uint8_t> lastPayload;
        double lastSentTime = 0;
        bool hasUpdate = false;
    };

    void Emit(Engine& engine, RoomEvent event);
    void Handle(Engine& engine, const RoomClient::Message& message);
    void OnSpawned(Engine& engine, const net::Spawned& spawned);
    void OnUpdate(net::Update& update);
    void MakeWaitingObjects(Engine& engine);
    void MakeObject(Engine& engine, int viewId, View& view);
    void ForgetRoom(Engine* engine);
    void Fail(Engine& engine, const std::string& why);
    void SendOwnUpdates();

    Settings settings_;
    State state_ = State::Idle;
    std::future<std::optional<RoomGrant>> ticketJob_;
    std::string ticketProblem_;
    std::unique_ptr<RoomClient> client_;
    std::string problem_;
    std::string playerId_;
    Pending pending_ = Pending::None;
    std::string room_;
    int seat_ = -1;
    int players_ = 0;
    int onlineCount_ = 0;
    int sendRate_ = kDefaultSendRate;
    int serializationRate_ = kDefaultSerializationRate;
    double nextSerialization_ = 0;
    double nextSend_ = 0;
    int sendBeats_ = 0;
    int messagesSent_ = 0;
    double firstBeatTime_ = 0; ///< network seconds
    int firstTimedBeat_ = 0;
    double lastBeatTime_ = 0;
    int lastLevel_ = -1;

    std::vector<std::pair<int, std::function<void(const RoomEvent&)>>> listeners_;
    int nextListener_ = 1;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>> templates_;
    std::map<int, View> views_;
    std::deque<std::function<void(GameObject&)>> madeCallbacks_;
    std::optional<Claim> claim_;
    std::vector<RemoteViewStats> stats_;
    std::vector<std::string> toasts_;

    WireWriter out_;
    WireWriter payload_;
    net::Update update_;
    net::Update received_;
};

} // namespace tv
