#include "server/rooms/RoomsServer.h"

#include "platform/core/Log.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tv {

namespace {

constexpr double kAnswerWithin = 5.0;   // seconds a new peer has to answer the challenge
constexpr double kCountEvery = 2.0;     // seconds between online counts
constexpr double kKeptTimeSpan = 1.0;   // an update's own time is kept within this much before receipt

std::uint32_t Key(const _ENetPeer* peer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string AddressOf(const ENetAddress& address) {
    char text[64] = {};
    enet_address_get_host_ip(&address, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.port);
}

} // namespace

RoomsServer::RoomsServer(RoomsOptions options, const RoomTicket::Key& ticketKey)
    : options_(std::move(options)), ticketKey_(ticketKey) {
    out_.Reserve(4096);
}

RoomsServer::~RoomsServer() {
    if (host_) enet_host_destroy(host_);
    if (enetStarted_) enet_deinitialize();
}

double RoomsServer::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int RoomsServer::Bind(std::string& problem) {
    const auto colon = options_.listen.rfind(':');
    if (colon == std::string::npos) {
        problem = "--listen " + options_.listen + ": expected host:port";
        return -1;
    }
    const std::string hostName = options_.listen.substr(0, colon);
    int port = -1;
    try {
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
    host_ = enet_host_create(&address, 1024, net::kChannelCount, 0, 0);
    if (!host_) {
        problem = "cannot bind UDP " + options_.listen;
        return -1;
    }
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
        if (got < 0) {
            Log::error("rooms: the socket failed");
            break;
        }
        for (int more = got; more > 0; more = enet_host_check_events(host_, &event)) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto found = players_.find(Key(event.peer));
                if (found != players_.end())
                    OnReceive(found->second, {event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto found = players_.find(Key(event.peer));
                if (found == players_.end()) break;
                Log::info("rooms: " + found->second.address + " left" +
                          (found->second.authed ? " (player " + found->second.id + ")" : ""));
                LeaveRoom(found->second);
                players_.erase(found);
                break;
            }
            default: break;
            }
        }
        Tick();
    }
    // Tell everyone, give the goodbyes a moment to go out, then close.
    for (auto& [key, player] : players_) {
        net::Write(out_, net::Kind::Closing, net::Text{"the server is stopping"});
        SendTo(player, net::kReliable);
        enet_peer_disconnect_later(player.peer, 0);
    }
    enet_host_flush(host_);
    for (int i = 0; i < 25 && !players_.empty(); ++i) {
        if (enet_host_service(host_, &event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) players_.erase(Key(event.peer));
        else if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
}

void RoomsServer::Tick() {
    const double now = Now();
    for (auto it = players_.begin(); it != players_.end();) {
        auto& player = it->second;
        if (!player.authed && now - player.connectedAt > kAnswerWithin) {
            Log::warning("rooms: " + player.address + " did not answer the challenge within 5 s; disconnected");
            enet_peer_reset(player.peer);
            it = players_.erase(it);
            continue;
        }
        ++it;
    }
    if (now >= nextCount_) {
        nextCount_ = now + kCountEvery;
        SendCounts();
    }
}

void RoomsServer::SendCounts() {
    net::Write(out_, net::Kind::OnlineCount, net::Count{rooms_.Online()});
    for (auto& [key, player] : players_) {
        if (player.authed) SendTo(player, net::kReliable);
    }
}

void RoomsServer::OnConnect(_ENetPeer* peer) {
    const std::uint32_t key = nextPeer_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(key));
    const auto timeoutMs = static_cast<enet_uint32>(options_.peerTimeout * 1000);
    enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
    Player player;
    player.peer = peer;
    player.address = AddressOf(peer->address);
    player.connectedAt = Now();
    player.challenge = RandomBytes(net::kChallengeBytes);
    auto& stored = players_.emplace(key, std::move(player)).first->second;
    net::Write(out_, net::Challenge{net::kProtocolVersion, stored.challenge});
    SendTo(stored, net::kReliable);
}

void RoomsServer::Warn(const Player& player, const std::string& what) {
    Log::warning("rooms: " + player.address + (player.authed ? " (player " + player.id + ")" : "") + ": " + what);
}

void RoomsServer::Refuse(Player& player, const std::string& reason) {
    Warn(player, "refused: " + reason);
    net::Write(out_, net::Kind::Refused, net::Text{reason});
    SendTo(player, net::kReliable);
    enet_peer_disconnect_later(player.peer, 0);
}

void RoomsServer::SendTo(Player& player, net::Channel channel) {
    const enet_uint32 flags = channel == net::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(out_.Data().data(), out_.Size(), flags);
    if (enet_peer_send(player.peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void RoomsServer::SendToRoom(const std::string& room, std::uint32_t except, net::Channel channel) {
    for (auto& [key, player] : players_) {
        if (key != except && player.room == room) SendTo(player, channel);
    }
}

void RoomsServer::OnReceive(Player& player, std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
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
    case net::Kind::JoinRoom: OnRoomRequest(player, *kind, in); break;
    case net::Kind::LeaveRoom:
        if (net::ReadEmpty(in)) LeaveRoom(player);
        break;
    case net::Kind::LoadLevel: OnLoadLevel(player, in); break;
    case net::Kind::Spawn: OnSpawn(player, in); break;
    case net::Kind::Update: OnUpdate(player, in); break;
    case net::Kind::Destroy: OnDestroy(player, in); break;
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
    const auto opened = RoomTicket::Open(ticketKey_, answer.ticket, static_cast<std::int64_t>(std::time(nullptr)));
    switch (opened.check) {
    case RoomTicket::Check::Good: break;
    case RoomTicket::Check::Expired: Refuse(player, "the ticket has expired"); return;
    case RoomTicket::Check::Forged:
    case RoomTicket::Check::Malformed: Refuse(player, "the ticket is not valid"); return;
    }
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
    net::Write(out_, net::Kind::OnlineCount, net::Count{rooms_.Online()});
    SendTo(player, net::kReliable);
}

void RoomsServer::OnRoomRequest(Player& player, net::Kind kind, WireReader& in) {
    net::RoomRequest request;
    if (!net::Read(in, request)) return;
    std::string refusal;
    int seat = -1;
    const std::uint32_t key = Key(player.peer);
    if (!player.room.empty()) refusal = "Already in a room";
    else if (rooms_.Online() >= options_.maxOnline) refusal = "The server is full";
    else if (kind == net::Kind::CreateRoom) {
        if (request.maxPlayers < 1) refusal = "A room has at least one seat";
        else refusal = rooms_.Create(request.room, std::min(request.maxPlayers, options_.roomSize), key, seat);
    } else {
        refusal = rooms_.Join(request.room, key, seat);
    }
    if (!refusal.empty()) {
        Warn(player, (kind == net::Kind::CreateRoom ? "create " : "join ") + request.room + " refused: " + refusal);
        net::Write(out_, net::Kind::RoomRefused, net::Text{refusal});
        SendTo(player, net::kReliable);
        return;
    }
    player.room = request.room;
    player.seat = seat;
    const auto* room = rooms_.Find(player.room);
    Log::info("rooms: player " + player.id + " in room " + player.room + " seat " + std::to_string(seat));
    net::Write(out_, net::RoomJoined{player.room, seat, room->Players(), room->level});
    SendTo(player, net::kReliable);
    net::Write(out_, net::Kind::PlayerEntered, net::PlayerEvent{player.id, seat, room->Players()});
    SendToRoom(player.room, key, net::kReliable);
    // A late joiner gets the room's objects as they are now.
    for (const auto& [view, object] : objects_) {
        const auto owner = players_.find(object.owner);
        if (owner == players_.end() || owner->second.room != player.room || object.owner == key) continue;
        net::Write(out_, net::Spawned{view, owner->second.id, object.templateName, object.position, object.rotation});
        SendTo(player, net::kReliable);
        if (!object.lastUpdate.empty()) {
            ENetPacket* packet =
                enet_packet_create(object.lastUpdate.data(), object.lastUpdate.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(player.peer, net::kReliable, packet) != 0) enet_packet_destroy(packet);
        }
    }
}

void RoomsServer::OnLoadLevel(Player& player, WireReader& in) {
    net::Count level;
    if (!net::Read(in, level)) return;
    auto* room = rooms_.Find(player.room);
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
    const std::int32_t view = nextView_++;
    objects_[view] = Object{key, request.templateName, request.position, request.rotation, {}};
    net::Write(out_, net::Spawned{view, player.id, request.templateName, request.position, request.rotation});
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
    const double now = Now();
    if (!(update.sentTime >= now - kKeptTimeSpan && update.sentTime <= now)) update.sentTime = now;
    update.owner = player.id;
    net::Write(out_, update);
    found->second.lastUpdate.assign(out_.Data().begin(), out_.Data().end());
    SendToRoom(player.room, Key(player.peer), net::kUpdates);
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

void RoomsServer::LeaveRoom(Player& player) {
    if (player.room.empty()) return;
    DestroyObjectsOf(player);
    const std::string room = player.room;
    const bool ended = rooms_.Leave(room, Key(player.peer));
    player.room.clear();
    if (!ended) {
        const auto* left = rooms_.Find(room);
        net::Write(out_, net::Kind::PlayerLeft, net::PlayerEvent{player.id, player.seat, left ? left->Players() : 0});
        SendToRoom(room, Key(player.peer), net::kReliable);
    }
    player.seat = -1;
}

} // namespace tv
