/*
 * Keeps one player's connection to a rooms server and the networked objects of the room that
 * player is in. Connect fetches a ticket on a worker thread; ReadInput then opens the client,
 * polls it and passes each message to Handle, which updates the state and emits events. Objects
 * are made only when the server announces them, through a claim that the new NetworkView takes as
 * it wakes. EndRender sends queued requests and the own objects' updates on a fixed beat. The
 * views outlive a scene change, so other players' objects can be made again in the next scene.
 */
#include "platform/net/engine/RoomSession.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/net/engine/NetworkView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tv {

namespace {

// A steady clock does not jump when the system time is set, which would stall or rush the beats.
// Its origin is arbitrary: use it for differences, and NetworkTime for stamps.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// True when a beat of `perSecond` is due at `now`, moving `next` on. Kept on a fixed beat:
/// a late frame does not shift the ones after it, and a long stall is not made up in a burst.
bool BeatDue(double& next, int perSecond, double now) {
    if (now < next) return false;
    const double period = 1.0 / perSecond;
    // At 20 a second with `next` at 10.00, a call at 10.01 moves it to 10.05, not 10.06. After a
    // stall until 12.00 it becomes 11.95, so a couple of beats follow quickly instead of some
    // forty.
    next = std::max(next + period, now - period);
    return true;
}

template <typename T>
bool Decode(const RoomClient::Message& message, T& out) {
    WireReader in(message.bytes);
    // The kind is already known from the message; this read only steps over it to reach the
    // fields.
    net::ReadKind(in);
    if (net::Read(in, out)) return true;
    Log::warning("rooms client: dropped a " + std::string(net::KindName(static_cast<std::int32_t>(message.kind))) +
                 " message: " + in.Error());
    return false;
}

std::array<float, 3> ToArray(const Vector3& v) { return {v.x, v.y, v.z}; }
std::array<float, 4> ToArray(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 ToVector(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
// The wire order is x, y, z, w while the constructor takes w first. Normalising keeps a rotation
// that is slightly off unit length from scaling the object.
Quaternion ToQuaternion(const std::array<float, 4>& a) { return glm::normalize(Quaternion(a[3], a[0], a[1], a[2])); }

} // namespace

RoomSession::RoomSession(Settings settings) : settings_(std::move(settings)) {}

RoomSession::~RoomSession() {
    // The worker writes to ticketProblem_ in this object, so it must finish before the members are
    // destroyed. This can block for as long as the ticket source takes.
    if (ticketJob_.valid()) ticketJob_.wait();
    if (client_) client_->Disconnect();
}

// Only starts the attempt; the outcome shows later through ReadInput. A call while an attempt or a
// connection is under way does nothing. With no ticket source only the state and problem are set,
// without an event.
void RoomSession::Connect() {
    if (state_ != State::Idle && state_ != State::Failed) return;
    problem_.clear();
    client_.reset();
    if (!settings_.ticket) {
        state_ = State::Failed;
        problem_ = "no ticket source";
        return;
    }
    state_ = State::FetchingTicket;
    auto source = settings_.ticket;
    // Cleared before the worker starts, because from then until the job is ready the string is the
    // worker's to write.
    ticketProblem_.clear();
    // The records server's answer may take a while; the frame loop goes on meanwhile.
    ticketJob_ = std::async(std::launch::async, [source, this] { return source(ticketProblem_); });
}

double RoomSession::NetworkTime() { return client_ ? client_->NetworkTime() : 0.0; }

// State, room and pending request are settled before the event goes out, so a listener sees the
// session already failed and may call Connect again. The client stays until Connect replaces it.
void RoomSession::Fail(Engine& engine, const std::string& why) {
    state_ = State::Failed;
    problem_ = why;
    Log::warning("rooms: " + why);
    ForgetRoom(&engine);
    pending_ = Pending::None;
    Emit(engine, {RoomEvent::Kind::Disconnected, why, 0});
}

// True means the request was queued, not that a room exists; RoomJoined or RoomRefused answers it.
// Only one room request may be open at a time, as pending_ is what tells Handle which kind an
// answer belongs to.
bool RoomSession::CreateRoom(const std::string& name, int maxPlayers) {
    if (!IsConnected() || InRoom() || pending_ != Pending::None || maxPlayers < 1) return false;
    net::Write(out_, net::Kind::CreateRoom, net::RoomRequest{name, maxPlayers});
    client_->Queue(out_, net::kReliable);
    pending_ = Pending::Create;
    return true;
}

bool RoomSession::JoinRoom(const std::string& name) {
    if (!IsConnected() || InRoom() || pending_ != Pending::None) return false;
    net::Write(out_, net::Kind::JoinRoom, net::RoomRequest{name, 0});
    client_->Queue(out_, net::kReliable);
    pending_ = Pending::Join;
    return true;
}

bool RoomSession::JoinRandom() {
    if (!IsConnected() || InRoom() || pending_ != Pending::None) return false;
    net::Write(out_, net::Kind::JoinRandom);
    client_->Queue(out_, net::kReliable);
    // Shares the Join state, so a refusal is reported as JoinFailed just as for a named room.
    pending_ = Pending::Join;
    return true;
}

void RoomSession::LeaveRoom() {
    if (!InRoom() || !client_) return;
    net::Write(out_, net::Kind::LeaveRoom);
    client_->Queue(out_, net::kReliable);
    // The room is dropped at once without waiting for an answer. No engine is at hand here, so
    // ForgetRoom uses each object's own.
    ForgetRoom(nullptr);
}

// Destroys the other players' objects but leaves this player's own in the scene. Destroying while
// walking views_ is possible because Detach only clears a pointer and never erases an entry.
void RoomSession::ForgetRoom(Engine* engine) {
    for (auto& [id, view] : views_) {
        if (view.mine || !view.object) continue;
        if (engine) engine->Destroy(*view.object);
        else if (GameObject* go = view.object.get()) go->engine().Destroy(*go);
    }
    views_.clear();
    madeCallbacks_.clear();
    room_.clear();
    seat_ = -1;
    players_ = 0;
    lastLevel_ = -1;
}

int RoomSession::Subscribe(std::function<void(const RoomEvent&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void RoomSession::Unsubscribe(int handle) {
    // Blanked rather than erased, so an Emit walking the list by index keeps its place; Emit drops
    // the blanks after its walk.
    for (auto& l : listeners_)
        if (l.first == handle) l.second = nullptr;
}

void RoomSession::Emit(Engine& engine, RoomEvent event) {
    // A listener may subscribe or unsubscribe others (a scene load); walk by index.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        if (!listeners_[i].second) continue;
        // Runs a copy: the listener may subscribe, which can move the stored function, or
        // unsubscribe itself, which empties it. A listener added during the walk also gets this
        // event.
        auto listener = listeners_[i].second;
        engine.Guard("room event", [&] { listener(event); });
    }
    std::erase_if(listeners_, [](const auto& l) { return !l.second; });
}

// The lower bound keeps BeatDue from dividing by zero: 0 becomes 1 and 500 becomes 100.
void RoomSession::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 100); }
void RoomSession::SetSerializationRate(int perSecond) { serializationRate_ = std::clamp(perSecond, 1, 100); }

void RoomSession::RegisterTemplate(const std::string& name, std::shared_ptr<const ObjectTemplate> source) {
    // A null source is ignored and a known name is replaced. Other players' objects waiting for
    // this name are made at the next BeginFrameUpdate.
    if (source) templates_[name] = std::move(source);
}

// Makes nothing itself: the server must first give a view id, and the object appears when its
// Spawned message is handled. The template is checked now so a misspelt name fails at the call.
bool RoomSession::Instantiate(const std::string& name, const Vector3& position, const Quaternion& rotation,
                              std::function<void(GameObject&)> made) {
    if (!IsConnected() || !InRoom()) return false;
    if (!templates_.count(name)) {
        Log::error("rooms: no template \"" + name + "\" to make a networked object from");
        return false;
    }
    net::Write(out_, net::SpawnRequest{name, ToArray(position), ToArray(rotation)});
    client_->Queue(out_, net::kReliable);
    // Pushed even when `made` is empty. Answers are matched to requests purely by order, so each
    // request needs its own entry.
    madeCallbacks_.push_back(std::move(made));
    return true;
}

std::optional<RoomSession::Claim> RoomSession::TakeClaim() {
    auto claim = std::move(claim_);
    // Moving out of an optional leaves it engaged, so without the reset a second view could take
    // the same id.
    claim_.reset();
    return claim;
}

void RoomSession::Attach(NetworkView& view) {
    const auto found = views_.find(view.viewId);
    if (found != views_.end()) found->second.attached = &view;
}

void RoomSession::Detach(NetworkView& view) {
    const auto found = views_.find(view.viewId);
    // The pointer check keeps a departing view from detaching another one that has since attached
    // under the same id.
    if (found != views_.end() && found->second.attached == &view) found->second.attached = nullptr;
}

// The pointer is good only until stats_ next grows. Entries stay after their view is gone, so an
// id seen again continues its old record.
RemoteViewStats* RoomSession::StatsFor(int viewId) {
    for (auto& s : stats_)
        if (s.viewId == viewId) return &s;
    return nullptr;
}

void RoomSession::ReadInput(Engine& engine) {
    if (state_ == State::FetchingTicket) {
        // A zero wait only polls, so the frame goes on while the ticket is fetched.
        if (ticketJob_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // get() empties the future, so the paths below must leave FetchingTicket; otherwise the
        // next frame would wait on an invalid one.
        std::optional<RoomGrant> grant = ticketJob_.get();
        if (!grant) {
            Fail(engine, "no room ticket: " + ticketProblem_);
            return;
        }
        client_ = std::make_unique<RoomClient>();
        if (!client_->Connect(settings_.host, settings_.port, std::move(grant->ticket), grant->key)) {
            Fail(engine, client_->Problem());
            return;
        }
        state_ = State::Connecting;
    }
    if (!client_ || (state_ != State::Connecting && state_ != State::Ready)) return;
    client_->Service(0);
    while (auto message = client_->Poll()) Handle(engine, *message);
    // Checked after the poll loop, so messages received before the loss are still handled. The
    // state test prevents a second Disconnected event.
    if (client_->Disconnected() && state_ != State::Failed) Fail(engine, client_->Problem());
}

void RoomSession::Handle(Engine& engine, const RoomClient::Message& message) {
    switch (message.kind) {
    case net::Kind::Welcome: {
        net::Welcome welcome;
        if (!Decode(message, welcome)) return;
        // Must be known before any Spawned message, since OnSpawned compares owners with it to
        // tell own objects from others'.
        playerId_ = welcome.playerId;
        state_ = State::Ready;
        Emit(engine, {RoomEvent::Kind::Connected, settings_.region, 0});
        return;
    }
    case net::Kind::OnlineCount: {
        net::Count count;
        if (Decode(message, count)) onlineCount_ = std::max(0, count.value);
        return;
    }
    case net::Kind::RoomJoined: {
        net::RoomJoined joined;
        if (!Decode(message, joined)) return;
        // Read before pending_ is cleared, which in turn comes before the events so that a
        // listener may act on the settled state. A created room gives two events, RoomCreated and
        // then Joined.
        const bool created = pending_ == Pending::Create;
        pending_ = Pending::None;
        room_ = joined.room;
        seat_ = joined.seat;
        players_ = joined.players;
        if (created) Emit(engine, {RoomEvent::Kind::RoomCreated, room_, players_});
        Emit(engine, {RoomEvent::Kind::Joined, room_, players_});
        return;
    }
    case net::Kind::RoomRefused: {
        net::Text text;
        if (!Decode(message, text)) return;
        const bool created = pending_ == Pending::Create;
        pending_ = Pending::None;
        Emit(engine, {created ? RoomEvent::Kind::CreateFailed : RoomEvent::Kind::JoinFailed, text.text, 0});
        return;
    }
    case net::Kind::PlayerEntered:
    case net::Kind::PlayerLeft: {
        net::PlayerEvent event;
        if (!Decode(message, event)) return;
        players_ = event.players;
        const bool entered = message.kind == net::Kind::PlayerEntered;
        Emit(engine, {entered ? RoomEvent::Kind::PlayerEntered : RoomEvent::Kind::PlayerLeft, event.playerId,
                      players_});
        return;
    }
    case net::Kind::Spawned: {
        net::Spawned spawned;
        if (Decode(message, spawned)) OnSpawned(engine, spawned);
        return;
    }
    case net::Kind::SpawnRefused: {
        net::Text text;
        if (!Decode(message, text)) return;
        Log::error("rooms: the server made no object: " + text.text);
        // A refusal uses up the oldest entry too, or every later object would go to the wrong
        // spawner.
        if (!madeCallbacks_.empty()) madeCallbacks_.pop_front();
        return;
    }
    case net::Kind::Destroyed: {
        net::ViewRef ref;
        if (!Decode(message, ref)) return;
        const auto found = views_.find(ref.viewId);
        if (found == views_.end()) return;
        // An own object is left alone and only its entry goes. If OnDestroy runs after the erase,
        // Detach finds no entry and does nothing.
        if (GameObject* go = found->second.object.get(); go && !found->second.mine) engine.Destroy(*go);
        views_.erase(found);
        return;
    }
    case net::Kind::Update: {
        // Decoded into a member rather than a local, so the frequent updates can share one payload
        // buffer.
        WireReader in(message.bytes);
        net::ReadKind(in);
        if (!net::Read(in, received_)) {
            Log::warning("rooms client: dropped an update: " + in.Error());
            return;
        }
        OnUpdate(received_);
        return;
    }
    default: return;
    }
}

void RoomSession::OnSpawned(Engine& engine, const net::Spawned& spawned) {
    // Ids of 0 or below mean offline, and a repeated id must not replace a view that may already
    // have its object.
    if (spawned.viewId <= 0 || views_.count(spawned.viewId)) return;
    View view;
    view.owner = spawned.owner;
    view.templateName = spawned.templateName;
    view.position = ToVector(spawned.position);
    view.rotation = ToQuaternion(spawned.rotation);
    view.mine = spawned.owner == playerId_;
    // Stored before the object is made, because the NetworkView's Awake calls Attach, which looks
    // the id up here.
    auto& stored = views_.emplace(spawned.viewId, std::move(view)).first->second;
    if (!stored.mine && !StatsFor(spawned.viewId)) {
        RemoteViewStats stats;
        stats.viewId = spawned.viewId;
        stats.owner = spawned.owner;
        stats_.push_back(std::move(stats));
    }
    if (stored.mine) {
        // Ours: made here at once, for the spawner that asked.
        std::function<void(GameObject&)> made;
        // Taken even if no object can be made below, to keep the queue in step with the requests.
        if (!madeCallbacks_.empty()) {
            made = std::move(madeCallbacks_.front());
            madeCallbacks_.pop_front();
        }
        MakeObject(engine, spawned.viewId, stored);
        if (made && stored.object) made(*stored.object);
        return;
    }
    MakeObject(engine, spawned.viewId, stored);
}

void RoomSession::MakeObject(Engine& engine, int viewId, View& view) {
    if (view.object) return;
    const auto found = templates_.find(view.templateName);
    if (found == templates_.end()) return; // made once the scene registers its template
    // A single slot, taken by the first NetworkView that wakes inside Instantiate, so objects must
    // be made one at a time.
    claim_ = Claim{viewId, view.owner, view.mine};
    engine.Guard("networked object", [&] {
        GameObject& go = engine.Instantiate(*found->second, view.position, view.rotation);
        view.object = &go;
    });
    // If the template had no NetworkView the claim is still here, and the next offline object to
    // wake would take it.
    claim_.reset();
    // A late joiner's copy starts from the owner's last update.
    if (view.hasUpdate && view.attached) view.attached->ReadUpdate(view.lastPayload, view.lastSentTime);
}

void RoomSession::MakeWaitingObjects(Engine& engine) {
    // Own objects are skipped: they are tried once, when announced. Others are retried each frame
    // until the scene registers their template.
    for (auto& [id, view] : views_)
        if (!view.object && !view.mine) MakeObject(engine, id, view);
}

void RoomSession::OnUpdate(net::Update& update) {
    const auto found = views_.find(update.viewId);
    if (found == views_.end() || found->second.mine) return;
    View& view = found->second;
    const double now = NetworkTime();
    if (RemoteViewStats* stats = StatsFor(update.viewId)) {
        if (stats->updates == 0) stats->firstReceipt = now;
        stats->lastReceipt = now;
        ++stats->updates;
        // The absolute value covers a send time slightly ahead of the local estimate. Sent at
        // 10.00 and received at 10.08 records 0.08; a gap of 5 seconds records 1.
        stats->lags.push_back(static_cast<float>(std::min(std::abs(now - update.sentTime), 1.0)));
    }
    // Kept even while no object exists, so that MakeObject can start a later copy from it.
    view.lastPayload.assign(update.payload.begin(), update.payload.end());
    view.lastSentTime = update.sentTime;
    view.hasUpdate = true;
    if (view.attached) view.attached->ReadUpdate(view.lastPayload, view.lastSentTime);
}

void RoomSession::BeginFrameUpdate(Engine& engine) {
    if (IsConnected() && InRoom()) MakeWaitingObjects(engine);
}

void RoomSession::EndRender(Engine&) {
    if (!IsConnected()) return;
    const double wall = WallSeconds();
    // Everything queued, room requests included, waits for this beat. Serialization is tested only
    // on a send beat, so it cannot run faster: rates of 10 for sending and 20 for serialization
    // give 10 updates a second.
    if (!BeatDue(nextSend_, sendRate_, wall)) return;
    // Updates are written on a send beat when one is due, so they leave at once rather than
    // waiting up to a beat in the queue.
    if (InRoom() && BeatDue(nextSerialization_, serializationRate_, wall)) SendOwnUpdates();
    ++sendBeats_;
    messagesSent_ += client_->SendQueued();
    // The beat rate is measured on the network clock, once it has its first sample.
    const double now = NetworkTime();
    if (now <= 0) return;
    // Time and beat count are taken together as the starting point: from beat 5 to beat 25 within
    // one second is 20 beats a second.
    if (firstBeatTime_ <= 0) {
        firstBeatTime_ = now;
        firstTimedBeat_ = sendBeats_;
    }
    lastBeatTime_ = now;
}

void RoomSession::SendOwnUpdates() {
    for (auto& [id, view] : views_) {
        if (!view.mine || !view.attached) continue;
        // The scratch buffers are shared by all views, so each starts empty or would carry the
        // previous view's values.
        payload_.Clear();
        view.attached->WriteUpdate(payload_);
        update_.viewId = id;
        update_.sentTime = NetworkTime();
        update_.payload.assign(payload_.Data().begin(), payload_.Data().end());
        net::Write(out_, update_);
        client_->Queue(out_, net::kUpdates);
    }
}

void RoomSession::SceneUnloading(Engine&) {
    // Own objects leave with the scene (the server drops them when the next one loads);
    // the others' stay in the room and are made again where their template is registered.
    std::erase_if(views_, [](const auto& v) { return v.second.mine; });
    // The old scene's objects are going, so the pointers must not outlive them. The entry keeps
    // the owner, the spawn pose and the last update, which is enough to make the object again.
    for (auto& [id, view] : views_) {
        view.object = nullptr;
        view.attached = nullptr;
    }
    madeCallbacks_.clear();
    // Until the new scene registers its own templates, MakeObject finds none and the views wait.
    templates_.clear();
}

void RoomSession::SceneLoaded(Engine& engine) {
    if (!IsConnected() || !InRoom()) return;
    lastLevel_ = engine.activeScene().buildIndex;
    // A negative build index is sent as 0, while lastLevel_ keeps the scene's own value.
    net::Write(out_, net::Kind::LoadLevel, net::Count{std::max(0, lastLevel_)});
    client_->Queue(out_, net::kReliable);
}

} // namespace tv
