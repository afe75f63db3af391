/*
 * Runs the rooms service over ENet on UDP: it signs players in, seats them in rooms and relays
 * their objects' messages to the others there. Bind must succeed before Serve, which handles
 * events in batches and does the timed work between them. A new link gets a challenge, and its
 * first message must answer it before OnReceive passes other kinds on. Outgoing messages share the
 * buffer out_, so each must be sent before the next is written. Forget must run before a player's
 * record is erased, so that room, objects and address count are released.
 */
#include "server/rooms/RoomsServer.h"

#include "platform/core/Log.h"
#include "server/rooms/MemoryRoomDirectory.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tv {

namespace {

constexpr double kCountEvery = 2.0;     // seconds between online counts
constexpr double kKeptTimeSpan = 1.0;   // an update's own time is kept within this much before receipt

// The number OnConnect stored in the peer's data field, not a pointer. It must not be 0, which
// marks a free seat in a room and stands for nobody in SendToRoom.
std::uint32_t Key(const _ENetPeer* peer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string HostOf(const ENetAddress& address) {
    char text[64] = {};
    enet_address_get_host_ip(&address, text, sizeof text);
    return text;
}

// "90", "0.5": a cap as the operator wrote it.
std::string FormatCount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
std::string FormatSeconds(double value) { return FormatCount(value) + " s"; }

// A flood count that never trips (caps counted per minute are not floods).
constexpr double kNoFlood = 1e12;

} // namespace

RoomsServer::RoomsServer(RoomsOptions options, const RoomTicket::Key& ticketKey)
    : options_(std::move(options)), ticketKey_(ticketKey), rooms_(std::make_unique<MemoryRoomDirectory>()) {
    limits_.stringBytes = static_cast<std::size_t>(options_.maxStringBytes);
    limits_.arrayItems = static_cast<std::size_t>(options_.maxArrayItems);
    limits_.bytes = static_cast<std::size_t>(options_.maxPacketBytes);
    out_.Reserve(4096);
    relayedAt_.reserve(4096);
}

// Uses the default window of one second: a cap of 90 lets 90 through at once, and with a flood
// factor of 3 more than 270 in a second counts towards a flood.
RateCap RoomsServer::Cap(double perSecond) const {
    return RateCap(perSecond, options_.floodFactor, options_.floodSeconds);
}

RoomsServer::~RoomsServer() {
    // Bind may have stopped halfway, so each step is undone only if it was done, and the host goes
    // before the library it belongs to.
    if (host_) enet_host_destroy(host_);
    if (enetStarted_) enet_deinitialize();
}

// Seconds on a steady clock, so a change of the system time does not upset caps, timeouts or
// update times.
double RoomsServer::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Returns the bound port, or -1 with `problem` filled in. What was opened by then is left to the
// destructor.
int RoomsServer::Bind(std::string& problem) {
    const auto colon = options_.listen.rfind(':');
    if (colon == std::string::npos) {
        problem = "--listen " + options_.listen + ": expected host:port";
        return -1;
    }
    const std::string hostName = options_.listen.substr(0, colon);
    int port = -1;
    try {
        // Text that is no number, or one too large for an int, throws; the port then stays -1 and
        // the range check below reports it.
        port = std::stoi(options_.listen.substr(colon + 1));
    } catch (const std::exception&) {
    }
    if (port < 0 || port > 65535) {
        problem = "--listen " + options_.listen + ": the port is not 0-65535";
        return -1;
    }
    if (enet_initialize() != 0) {
        problem = "ENet cannot start";
        return -1;
    }
    enetStarted_ = true;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, hostName.c_str()) != 0) {
        problem = "--listen " + options_.listen + ": not a numeric IPv4 address";
        return -1;
    }
    address.port = static_cast<enet_uint16>(port);
    host_ = enet_host_create(&address, ENET_PROTOCOL_MAXIMUM_PEER_ID, net::kChannelCount, 0, 0);
    if (!host_) {
        problem = "cannot bind UDP " + options_.listen;
        return -1;
    }
    // ENet itself refuses to reassemble (or send) anything much longer than a message may be:
    // the room gets a player's update with the owner's id added, so that much more goes out.
    host_->maximumPacketSize = static_cast<std::size_t>(options_.maxPacketBytes + options_.maxStringBytes + 3);
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) != 0) {
        problem = "cannot read the bound port";
        return -1;
    }
    return bound.port;
}

void RoomsServer::Serve() {
    ENetEvent event;
    while (!stopping_) {
        // A short wait keeps the clock, the counts and the stop flag looked at.
        const int got = enet_host_service(host_, &event, 20);
        receivedAt_ = Now(); // the batch came in during that call
        if (got < 0) {
            Log::error("rooms: the socket failed");
            break;
        }
        // The first event comes from the call above and the rest from ENet's queue without reading
        // the socket, so one receive time fits the whole batch.
        for (int more = got; more > 0; more = enet_host_check_events(host_, &event)) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto found = players_.find(Key(event.peer));
                if (found != players_.end())
                    OnReceive(found->second, {event.packet->data, event.packet->dataLength});
                // ENet hands the packet over with the event. OnReceive sees only a view of its
                // bytes, so nothing may keep that span past this line.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto found = players_.find(Key(event.peer));
                if (found == players_.end()) break;
                Log::info("rooms: " + found->second.address + " left" +
                          (found->second.authed ? " (player " + found->second.id + ")" : ""));
                // Forget needs the record to leave the room and free the address's link, so it
                // comes before the erase.
                Forget(found->second);
                players_.erase(found);
                break;
            }
            default: break;
            }
        }
        FlushBatch();
        Tick();
    }
    // Tell everyone, give the goodbyes a moment to go out, then close.
    for (auto& [key, player] : players_) {
        net::Write(out_, net::Kind::Closing, net::Text{"the server is stopping"});
        SendTo(player, net::kReliable);
        // Waits until the queued notice has gone out before closing; a plain disconnect would drop
        // it.
        enet_peer_disconnect_later(player.peer, 0);
    }
    enet_host_flush(host_);
    // At most 25 waits of 20 ms, so stopping takes about half a second even if some peers stay
    // silent. Each confirmed goodbye removes a player, and the loop ends early once none is left.
    for (int i = 0; i < 25 && !players_.empty(); ++i) {
        if (enet_host_service(host_, &event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) players_.erase(Key(event.peer));
        else if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
}

// Sends the batch's updates now instead of at the next service call, then records how long each
// spent here. An update counts once, however many players it went to.
void RoomsServer::FlushBatch() {
    if (relayedAt_.empty()) return;
    enet_host_flush(host_);
    const double sent = Now();
    for (const double at : relayedAt_) residence_.Add(sent - at);
    relayed_ += relayedAt_.size();
    relayedAt_.clear();
}

void RoomsServer::LogStats(double now) {
    nextStats_ = now + options_.statsEvery;
    char text[160];
    std::snprintf(text, sizeof text, "rooms: stats: %zu links, %d in rooms, %llu updates relayed, %llu dropped, "
                  "residence p50 %.2f ms p99 %.2f ms", players_.size(), rooms_->Online(),
                  static_cast<unsigned long long>(relayed_), static_cast<unsigned long long>(dropped_),
                  residence_.Quantile(0.5) * 1000, residence_.Quantile(0.99) * 1000);
    Log::info(text);
    residence_.Clear();
    relayed_ = 0;
    dropped_ = 0;
}

void RoomsServer::Tick() {
    const double now = Now();
    if (options_.statsEvery > 0 && now >= nextStats_) {
        // At 0 no line is scheduled yet: the first pass only sets the time, so the first line
        // covers a full interval.
        if (nextStats_ > 0) LogStats(now);
        else nextStats_ = now + options_.statsEvery;
    }
    for (auto it = players_.begin(); it != players_.end();) {
        auto& player = it->second;
        if (!player.authed && now - player.connectedAt > options_.firstMessageWithin) {
            Log::warning("rooms: " + player.address + " did not answer the challenge within " +
                         FormatSeconds(options_.firstMessageWithin) + "; disconnected");
            // enet_peer_reset raises no disconnect event, so the cleanup Serve does for one has to
            // happen here.
            Forget(player);
            enet_peer_reset(player.peer);
            it = players_.erase(it);
            continue;
        }
        ++it;
    }
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        // An address with no links is still kept while its failed joins refill; otherwise
        // reconnecting would wipe the count of wrong codes.
        if (it->second.links == 0 && it->second.failedJoins.Idle(now)) it = addresses_.erase(it);
        else ++it;
    }
    if (now >= nextCount_) {
        nextCount_ = now + kCountEvery;
        SendCounts();
    }
}

void RoomsServer::SendCounts() {
    net::Write(out_, net::Kind::OnlineCount, net::Count{rooms_->Online()});
    for (auto& [key, player] : players_) {
        if (player.authed) SendTo(player, net::kReliable);
    }
}

void RoomsServer::OnConnect(_ENetPeer* peer) {
    const std::uint32_t key = nextPeer_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(key));
    const auto timeoutMs = static_cast<enet_uint32>(options_.peerTimeout * 1000);
    // Equal minimum and maximum make ENet drop a silent peer at peerTimeout, 10 s giving 10000 ms;
    // the 0 keeps its default retry limit.
    enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
    // No packet throttle on either end of the link (ENet tells the client): it drops a share
    // of unreliable packets after a slow round trip and only reliable traffic, which is rare
    // once a player drives, would ever lift it again, so a car would go on losing updates. The
    // rates are capped here instead.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
    Player player(Cap(options_.packetsPerPeer), Cap(options_.roomOpsPerSecond));
    player.peer = peer;
    player.host = HostOf(peer->address);
    player.address = player.host + ":" + std::to_string(peer->address.port);
    player.connectedAt = Now();
    auto& stored = players_.emplace(key, std::move(player)).first->second;
    // try_emplace keeps an entry that exists, so a new link inherits the address's wrong codes. At
    // 10 a minute the rate is 1/6 a second over a 60 s window, which makes a bucket of 10.
    auto& address = addresses_
                        .try_emplace(stored.host, Address{0, RateCap(options_.failedJoinsPerMinute / 60.0, kNoFlood,
                                                                     options_.floodSeconds, 60)})
                        .first->second;
    // Tested before counting: with a limit of 16 the 17th link is refused and stays uncounted, and
    // Forget then takes nothing off for it.
    if (address.links >= options_.peersPerAddress) {
        Refuse(stored, "more than " + std::to_string(options_.peersPerAddress) + " links from " + stored.host);
        return;
    }
    ++address.links;
    stored.counted = true;
    // Each link gets its own random bytes, and OnAnswer checks the proof against them, so an
    // answer made for another link does not fit.
    stored.challenge = RandomBytes(net::kChallengeBytes);
    net::Write(out_, net::Challenge{net::kProtocolVersion, stored.challenge});
    SendTo(stored, net::kReliable);
}

// Releases what the player holds in rooms and in addresses_, but leaves the record for the caller
// to erase. Clearing `counted` keeps a second call from lowering the link count again.
void RoomsServer::Forget(Player& player) {
    LeaveRoom(player);
    if (!player.counted) return;
    player.counted = false;
    const auto found = addresses_.find(player.host);
    if (found != addresses_.end()) found->second.links = std::max(0, found->second.links - 1);
}

// True only for Pass. A flood also takes the player out of the room and starts closing the link,
// so a caller that goes on after false must look at `closing` first. `cap` is only for the
// message.
bool RoomsServer::Admit(Player& player, RateCap::Verdict verdict, const std::string& what, double cap) {
    switch (verdict) {
    case RateCap::Verdict::Pass: return true;
    case RateCap::Verdict::Drop: return false;
    case RateCap::Verdict::Flood:
        LeaveRoom(player);
        Refuse(player, "flooding: over " + FormatCount(options_.floodFactor) + " x the cap of " + FormatCount(cap) +
                           " " + what + " a second for " + std::to_string(options_.floodSeconds) + " s");
        return false;
    }
    return false;
}

void RoomsServer::Warn(const Player& player, const std::string& what) {
    Log::warning("rooms: " + player.address + (player.authed ? " (player " + player.id + ")" : "") + ": " + what);
}

// The record stays in players_ until ENet reports the disconnect; `closing` makes OnReceive ignore
// whatever arrives before that. The reason is queued first, and the disconnect waits for it.
void RoomsServer::Refuse(Player& player, const std::string& reason) {
    Warn(player, "refused: " + reason);
    player.closing = true;
    net::Write(out_, net::Kind::Refused, net::Text{reason});
    SendTo(player, net::kReliable);
    enet_peer_disconnect_later(player.peer, 0);
}

// ENet copies the bytes, so out_ may be written again at once, or sent to several players as it
// is. A packet that could not be queued still belongs to the caller and is destroyed here.
void RoomsServer::SendTo(Player& player, net::Channel channel) {
    const enet_uint32 flags = channel == net::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(out_.Data().data(), out_.Size(), flags);
    if (enet_peer_send(player.peer, channel, packet) != 0) enet_packet_destroy(packet);
}

// An `except` of 0 leaves nobody out. `room` must not be empty, since players outside a room have
// an empty name and would match.
void RoomsServer::SendToRoom(const std::string& room, std::uint32_t except, net::Channel channel) {
    for (auto& [key, player] : players_) {
        if (key != except && player.room == room) SendTo(player, channel);
    }
}

void RoomsServer::OnReceive(Player& player, std::span<const std::uint8_t> bytes) {
    if (player.closing) return;
    const double now = Now();
    // The cap starts after sign-in. Before that, one message is enough to settle the link: it
    // either signs the player in or closes it.
    if (player.authed && !Admit(player, player.packets.Take(now), "messages", options_.packetsPerPeer)) {
        ++dropped_;
        // Only the first drop in a window is logged, so a fast sender does not fill the log.
        if (player.packets.DroppedInWindow() == 1)
            Warn(player, "over " + FormatCount(options_.packetsPerPeer) + " messages a second; dropping the rest");
        return;
    }
    if (bytes.size() > static_cast<std::size_t>(options_.maxPacketBytes)) {
        if (!player.authed) Refuse(player, "a first message over " + std::to_string(options_.maxPacketBytes) + " bytes");
        else Warn(player, "dropped a message of " + std::to_string(bytes.size()) + " bytes (at most " +
                              std::to_string(options_.maxPacketBytes) + ")");
        return;
    }
    WireReader in(bytes, limits_);
    const auto kind = net::ReadKind(in);
    if (!kind) {
        if (!player.authed) Refuse(player, "a malformed first message: " + in.Error());
        else Warn(player, "dropped a message: " + in.Error());
        return;
    }
    if (!player.authed) {
        if (*kind != net::Kind::Answer) {
            Refuse(player, "expected the answer to the challenge, got a " +
                               std::string(net::KindName(static_cast<std::int32_t>(*kind))) + " message");
            return;
        }
        OnAnswer(player, in);
        return;
    }
    switch (*kind) {
    case net::Kind::CreateRoom:
    case net::Kind::JoinRoom:
    case net::Kind::JoinRandom: OnRoomRequest(player, *kind, in); break;
    case net::Kind::LeaveRoom:
        if (net::ReadEmpty(in)) LeaveRoom(player);
        break;
    case net::Kind::LoadLevel: OnLoadLevel(player, in); break;
    case net::Kind::Spawn: OnSpawn(player, in); break;
    case net::Kind::Update: OnUpdate(player, in); break;
    case net::Kind::Destroy: OnDestroy(player, in); break;
    // The client's own time goes back with this server's clock, the same one OnUpdate holds an
    // update's sentTime against.
    case net::Kind::Ping: {
        net::Ping ping;
        if (!net::Read(in, ping)) break;
        net::Write(out_, net::Pong{ping.clientTime, Now()});
        SendTo(player, net::kClock);
        break;
    }
    default:
        in.Fail("kind", "a " + std::string(net::KindName(static_cast<std::int32_t>(*kind))) +
                            " message is not sent to the server");
        break;
    }
    if (in.Failed()) Warn(player, "dropped a " + std::string(net::KindName(static_cast<std::int32_t>(*kind))) +
                                      " message: " + in.Error());
}

void RoomsServer::OnAnswer(Player& player, WireReader& in) {
    net::Answer answer;
    if (!net::Read(in, answer)) {
        Refuse(player, "a malformed answer: " + in.Error());
        return;
    }
    if (answer.version != net::kProtocolVersion) {
        Refuse(player, "protocol version " + std::to_string(answer.version) + ", this server speaks " +
                           std::to_string(net::kProtocolVersion));
        return;
    }
    // Ticket expiry is checked in wall clock time, unlike Now(), which counts from start_.
    const auto opened = RoomTicket::Open(ticketKey_, answer.ticket, static_cast<std::int64_t>(std::time(nullptr)));
    switch (opened.check) {
    case RoomTicket::Check::Good: break;
    case RoomTicket::Check::Expired: Refuse(player, "the ticket has expired"); return;
    case RoomTicket::Check::Forged:
    case RoomTicket::Check::Malformed: Refuse(player, "the ticket is not valid"); return;
    }
    // A good ticket is not enough: the proof must also fit this link's challenge under the
    // ticket's one-off key.
    if (!CheckProof(player.challenge, answer.proof, opened.ticket.oneOffKey)) {
        Refuse(player, "the answer to the challenge is wrong");
        return;
    }
    player.authed = true;
    player.id = opened.ticket.playerId;
    player.name = opened.ticket.name;
    Log::info("rooms: " + player.address + " signed in as player " + player.id);
    net::Write(out_, net::Welcome{player.id, player.name});
    SendTo(player, net::kReliable);
    net::Write(out_, net::Kind::OnlineCount, net::Count{rooms_->Online()});
    SendTo(player, net::kReliable);
}

void RoomsServer::OnRoomRequest(Player& player, net::Kind kind, WireReader& in) {
    net::RoomRequest request;
    // A random join has no body; its request stays empty until PlaceInRoom puts the chosen room's
    // name in it.
    if (kind == net::Kind::JoinRandom ? !net::ReadEmpty(in) : !net::Read(in, request)) return;
    int seat = -1;
    const std::string refusal = PlaceInRoom(player, kind, request, seat);
    if (!refusal.empty()) {
        const std::string what = kind == net::Kind::CreateRoom ? "create " + request.room
                                 : kind == net::Kind::JoinRoom ? "join " + request.room
                                                               : std::string("random join");
        Warn(player, what + " refused: " + refusal);
        if (player.closing) return;
        net::Write(out_, net::Kind::RoomRefused, net::Text{refusal});
        SendTo(player, net::kReliable);
        return;
    }
    const std::uint32_t key = Key(player.peer);
    player.room = request.room;
    player.seat = seat;
    const auto* room = rooms_->Find(player.room);
    Log::info("rooms: player " + player.id + " in room " + player.room + " seat " + std::to_string(seat));
    net::Write(out_, net::RoomJoined{player.room, seat, room->Players(), room->level});
    SendTo(player, net::kReliable);
    net::Write(out_, net::Kind::PlayerEntered, net::PlayerEvent{player.id, seat, room->Players()});
    SendToRoom(player.room, key, net::kReliable);
    // A late joiner gets the room's objects as they are now.
    for (const auto& [view, object] : objects_) {
        // An object has no room of its own; it is in the room its owner is in.
        const auto owner = players_.find(object.owner);
        if (owner == players_.end() || owner->second.room != player.room || object.owner == key) continue;
        net::Write(out_, net::Spawned{view, owner->second.id, object.templateName, object.position, object.rotation});
        SendTo(player, net::kReliable);
        // Spawned carries the pose from the start, so the last relayed update follows to bring it
        // up to date. It goes reliably on the same channel, which keeps it behind the Spawned
        // message.
        if (!object.lastUpdate.empty()) {
            ENetPacket* packet =
                enet_packet_create(object.lastUpdate.data(), object.lastUpdate.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(player.peer, net::kReliable, packet) != 0) enet_packet_destroy(packet);
        }
    }
}

// Returns the reason for a refusal, or an empty string once seated. The rate cap comes first, so
// refused requests use it up too. For a random join request.room is filled in.
std::string RoomsServer::PlaceInRoom(Player& player, net::Kind kind, net::RoomRequest& request, int& seat) {
    const double now = Now();
    if (!Admit(player, player.roomOps.Take(now), "room requests", options_.roomOpsPerSecond))
        return "Too many room requests, try again in a moment";
    if (!player.room.empty()) return "Already in a room";
    if (rooms_->Online() >= options_.maxOnline) return "The server is full";
    const std::uint32_t key = Key(player.peer);
    if (kind == net::Kind::CreateRoom) {
        if (request.maxPlayers < 1) return "A room has at least one seat";
        return rooms_->Create(request.room, std::min(request.maxPlayers, options_.roomSize), key, seat);
    }
    if (kind == net::Kind::JoinRandom)
        return rooms_->JoinRandom(std::min(options_.randomRoomSize, options_.roomSize), key, request.room, seat);
    // Codes are four digits: wrong guesses are counted per address, so guessing them all takes hours.
    auto& guesses = addresses_.at(player.host).failedJoins;
    // Asked before Join, so a correct code is not confirmed either while the bucket is empty.
    if (guesses.Exhausted(now)) return "Too many wrong codes, try again in a minute";
    std::string refusal = rooms_->Join(request.room, key, seat);
    // Wrong and full codes both take a token, a successful join none. The verdict is not needed,
    // as Exhausted decides next time and kNoFlood rules out a flood.
    if (!refusal.empty()) guesses.Take(now);
    return refusal;
}

void RoomsServer::OnLoadLevel(Player& player, WireReader& in) {
    net::Count level;
    if (!net::Read(in, level)) return;
    auto* room = rooms_->Find(player.room);
    if (!room) {
        in.Fail("level", "not in a room");
        return;
    }
    if (level.value < 0) {
        in.Fail("level", "negative");
        return;
    }
    // The objects of the scene being left leave with it.
    DestroyObjectsOf(player);
    // The first load fixes the room's level; later ones leave it, and joiners get it in
    // RoomJoined.
    if (room->level < 0) room->level = level.value;
}

void RoomsServer::OnSpawn(Player& player, WireReader& in) {
    net::SpawnRequest request;
    if (!net::Read(in, request)) return;
    const std::uint32_t key = Key(player.peer);
    std::string refusal;
    if (player.room.empty()) refusal = "not in a room";
    else if (std::find(options_.templates.begin(), options_.templates.end(), request.templateName) ==
             options_.templates.end())
        refusal = "no template \"" + request.templateName + "\"";
    else if (std::count_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.second.owner == key; }) >=
             net::kMaxOwnedObjects)
        refusal = "a player owns at most " + std::to_string(net::kMaxOwnedObjects) + " objects";
    if (!refusal.empty()) {
        in.Fail("template", refusal);
        net::Write(out_, net::Kind::SpawnRefused, net::Text{refusal});
        SendTo(player, net::kReliable);
        return;
    }
    // The server hands out view ids from one counter, so two players' objects do not share one.
    const std::int32_t view = nextView_++;
    objects_.emplace(view, Object{key, Cap(options_.updatesPerView), request.templateName, request.position,
                                  request.rotation, {}});
    net::Write(out_, net::Spawned{view, player.id, request.templateName, request.position, request.rotation});
    // The owner is included, as this message gives it the view id.
    SendToRoom(player.room, 0, net::kReliable);
}

void RoomsServer::OnUpdate(Player& player, WireReader& in) {
    net::Update update;
    if (!net::Read(in, update)) return;
    const auto found = objects_.find(update.viewId);
    if (found == objects_.end() || found->second.owner != Key(player.peer)) {
        ++player.droppedUpdates;
        in.Fail("view", "view " + std::to_string(update.viewId) + " is not this player's (" +
                            std::to_string(player.droppedUpdates) + " dropped)");
        return;
    }
    // The payload is the owner's own stream: every value must read, within the caps, before
    // anyone else gets it.
    WireReader payload(update.payload, limits_);
    // Counts the values that read, so the error can name the next: after 2 good ones it says item
    // 3.
    int item = 0;
    while (!payload.AtEnd() && payload.SkipValue("item")) ++item;
    if (payload.Failed()) {
        in.Fail("payload", "item " + std::to_string(item + 1) + ": " + payload.Error());
        return;
    }
    if (!Admit(player, found->second.updates.Take(Now()), "updates of one object", options_.updatesPerView)) {
        ++dropped_;
        // `closing` must be tested first: a flood made Admit leave the room, which erased this
        // object, and `found` is then no longer valid.
        if (player.closing || found->second.updates.DroppedInWindow() != 1) return;
        Warn(player, "over " + FormatCount(options_.updatesPerView) + " updates a second of view " +
                         std::to_string(update.viewId) + "; dropping the rest");
        return;
    }
    const double now = Now();
    // At now = 50 a time of 49.2 is kept, while 48.5 and 50.3 become 50. The range is negated so
    // that NaN, which fails both comparisons, is replaced too.
    if (!(update.sentTime >= now - kKeptTimeSpan && update.sentTime <= now)) update.sentTime = now;
    update.owner = player.id;
    net::Write(out_, update);
    found->second.lastUpdate.assign(out_.Data().begin(), out_.Data().end());
    SendToRoom(player.room, Key(player.peer), net::kUpdates);
    relayedAt_.push_back(receivedAt_);
}

void RoomsServer::OnDestroy(Player& player, WireReader& in) {
    net::ViewRef ref;
    if (!net::Read(in, ref)) return;
    const auto found = objects_.find(ref.viewId);
    if (found == objects_.end() || found->second.owner != Key(player.peer)) {
        ++player.droppedUpdates;
        in.Fail("view", "view " + std::to_string(ref.viewId) + " is not this player's");
        return;
    }
    objects_.erase(found);
    net::Write(out_, net::Kind::Destroyed, ref);
    SendToRoom(player.room, 0, net::kReliable);
}

// Must run while player.room is still set, as the Destroyed messages go to that room. The owner
// gets none.
void RoomsServer::DestroyObjectsOf(Player& player) {
    const std::uint32_t key = Key(player.peer);
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->second.owner != key) {
            ++it;
            continue;
        }
        net::Write(out_, net::Kind::Destroyed, net::ViewRef{it->first});
        SendToRoom(player.room, key, net::kReliable);
        it = objects_.erase(it);
    }
}

// Does nothing outside a room, so Admit and later Forget can both call it. Objects go first, while
// the room name is still set; the copy of the name serves the messages after it is cleared.
void RoomsServer::LeaveRoom(Player& player) {
    if (player.room.empty()) return;
    DestroyObjectsOf(player);
    const std::string room = player.room;
    const bool ended = rooms_->Leave(room, Key(player.peer));
    player.room.clear();
    if (!ended) {
        const auto* left = rooms_->Find(room);
        net::Write(out_, net::Kind::PlayerLeft, net::PlayerEvent{player.id, player.seat, left ? left->Players() : 0});
        SendToRoom(room, Key(player.peer), net::kReliable);
    }
    player.seat = -1;
}

} // namespace tv
