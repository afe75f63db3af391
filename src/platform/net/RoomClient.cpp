/*
 * Runs the client's end of an ENet link. Connect only starts the link; everything after that
 * happens inside Service, which passes each packet to Handle and sends pings when due. Handle
 * answers the challenge, feeds pongs to the clock, notes why the server ends the link, and puts
 * the rest in the inbox for Poll. Outgoing messages go through Hand, either at once by Send or in
 * a batch by Queue and SendQueued.
 */
#include "platform/net/RoomClient.h"

#include "platform/core/Log.h"

#include <enet/enet.h>

namespace tv {

namespace {

// ENet keeps a count of its users; each client takes and gives back one.
struct EnetUse {
    static bool Take() { return enet_initialize() == 0; }
    static void Give() { enet_deinitialize(); }
};

} // namespace

RoomClient::RoomClient() = default;

// The peer belongs to the host, so it is told goodbye before the host is destroyed. ENet is given
// back only if a host exists, because Connect already gave it back when creating one failed.
RoomClient::~RoomClient() {
    if (peer_ && !disconnected_) {
        enet_peer_disconnect_now(peer_, 0);
    }
    if (host_) {
        enet_host_destroy(host_);
        EnetUse::Give();
    }
}

// Seconds since this object was made, on a steady clock. Pings and pongs are both stamped with it,
// so their difference is a true round trip.
double RoomClient::LocalSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool RoomClient::Connect(const std::string& host, int port, std::vector<std::uint8_t> ticket,
                         const RoomTicket::Key& oneOffKey) {
    // An object connects once: host_ stays set after a failed lookup or a lost link, and a second
    // call returns false without touching problem_.
    if (host_) return false;
    if (!EnetUse::Take()) {
        problem_ = "ENet cannot start";
        return false;
    }
    host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
    if (!host_) {
        EnetUse::Give();
        problem_ = "cannot open a UDP socket";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        problem_ = "cannot resolve " + host;
        // The host stays until the destructor; this flag makes Service and the sending methods do
        // nothing meanwhile.
        disconnected_ = true;
        return false;
    }
    address.port = static_cast<enet_uint16>(port);
    peer_ = enet_host_connect(host_, &address, net::kChannelCount, 0);
    if (!peer_) {
        problem_ = "cannot connect to " + host + ":" + std::to_string(port);
        disconnected_ = true;
        return false;
    }
    // Storing these after the connect call is early enough, since the challenge is only handled in
    // a later Service.
    ticket_ = std::move(ticket);
    key_ = oneOffKey;
    return true;
}

void RoomClient::Service(int waitMs) {
    if (!host_ || disconnected_) return;
    ENetEvent event;
    int wait = waitMs;
    while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
        // Only the first call may block for waitMs; the following ones just drain what has already
        // arrived.
        wait = 0;
        switch (event.type) {
        case ENET_EVENT_TYPE_RECEIVE:
            // The span points into the packet, so Handle must finish, copying what it keeps,
            // before the packet is destroyed.
            Handle({event.packet->data, event.packet->dataLength});
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            disconnected_ = true;
            ready_ = false;
            // A reason noted earlier from Refused or Closing says more than this one and is kept.
            if (problem_.empty()) problem_ = "lost the server";
            peer_ = nullptr;
            return;
        default: break;
        }
    }
    if (ready_ && LocalSeconds() >= nextPing_) SendPing();
}

void RoomClient::SendPing() {
    net::Write(scratch_, net::Ping{LocalSeconds()});
    Send(scratch_, net::kClock);
    ++pingsSent_;
    // Ten quick samples at connect, then one a second.
    nextPing_ = LocalSeconds() + (pingsSent_ < 10 ? 0.05 : 1.0);
}

// A case that deals with its message returns. A break leads to the check below, which logs a
// failed read and otherwise queues the message, so Welcome is acted on here and still reaches the
// game.
void RoomClient::Handle(std::span<const std::uint8_t> bytes) {
    WireReader in(bytes);
    const auto kind = net::ReadKind(in);
    if (!kind) {
        Log::warning("rooms client: dropped a message from the server: " + in.Error());
        return;
    }
    switch (*kind) {
    case net::Kind::Challenge: {
        net::Challenge challenge;
        if (!net::Read(in, challenge)) break;
        net::Answer answer;
        answer.ticket = ticket_;
        answer.proof = ProveChallenge(challenge.challenge, key_);
        net::Write(scratch_, answer);
        Send(scratch_, net::kReliable);
        return;
    }
    case net::Kind::Refused: {
        net::Text text;
        if (!net::Read(in, text)) break;
        problem_ = "refused: " + text.text;
        return;
    }
    case net::Kind::Closing: {
        net::Text text;
        if (!net::Read(in, text)) break;
        problem_ = "the server stops: " + text.text;
        return;
    }
    case net::Kind::Pong: {
        net::Pong pong;
        if (!net::Read(in, pong)) break;
        clock_.AddSample(pong.clientTime, pong.serverTime, LocalSeconds());
        return;
    }
    case net::Kind::Welcome:
        ready_ = true;
        SendPing();
        break;
    default: break;
    }
    if (in.Failed()) {
        Log::warning("rooms client: dropped a " + std::string(net::KindName(static_cast<std::int32_t>(*kind))) +
                     " message from the server: " + in.Error());
        return;
    }
    // Other kinds are queued with only their kind read. The bytes still start with it, so whoever
    // polls calls ReadKind again before Read, and bad fields show up only then.
    inbox_.push_back({*kind, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

std::optional<RoomClient::Message> RoomClient::Poll() {
    if (inbox_.empty()) return std::nullopt;
    auto message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
}

bool RoomClient::Hand(const std::uint8_t* data, std::size_t size, net::Channel channel) {
    if (!peer_ || disconnected_) return false;
    const enet_uint32 flags = channel == net::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data, size, flags);
    if (!packet) return false;
    // ENet takes over the packet only when the send succeeds; on failure it is still ours to
    // destroy.
    if (enet_peer_send(peer_, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void RoomClient::Send(const WireWriter& out, net::Channel channel) {
    // Out now rather than at the next service: the handshake and the clock's pings must
    // not wait for the game's send beat (a ping held back would read as a longer trip).
    if (Hand(out.Data().data(), out.Size(), channel)) enet_host_flush(host_);
}

void RoomClient::Queue(const WireWriter& out, net::Channel channel) {
    if (!peer_ || disconnected_) return;
    // Messages lie back to back in one buffer: after 20 and 35 bytes it holds 55, and SendQueued
    // finds the second at offset 20 by adding up the sizes.
    heldBytes_.insert(heldBytes_.end(), out.Data().begin(), out.Data().end());
    held_.push_back({static_cast<std::uint32_t>(out.Size()), channel});
}

int RoomClient::SendQueued() {
    int sent = 0;
    std::size_t at = 0;
    for (const Held& h : held_) {
        if (Hand(heldBytes_.data() + at, h.size, h.channel)) ++sent;
        // Advances even when Hand failed, or the next message would start at the wrong byte. A
        // message that failed is dropped with the rest below, not tried again.
        at += h.size;
    }
    held_.clear();
    heldBytes_.clear();
    if (sent > 0) enet_host_flush(host_);
    return sent;
}

double RoomClient::NetworkTime() { return clock_.Now(LocalSeconds()); }

void RoomClient::Disconnect() {
    if (!peer_ || disconnected_) return;
    // What the game said last (leaving its room) goes ahead of the goodbye.
    SendQueued();
    // ENet clears the peer's outgoing queues here, so the flush in SendQueued has to come first.
    enet_peer_disconnect(peer_, 0);
    // Let the goodbye out (bounded) so the server drops the player at once, not at its timeout.
    ENetEvent event;
    // At most 20 waits of 10 ms, about 200 ms when nothing arrives. Messages received meanwhile
    // are destroyed without going to Handle.
    for (int i = 0; i < 20; ++i) {
        const int got = enet_host_service(host_, &event, 10);
        if (got < 0) break;
        if (got == 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    disconnected_ = true;
    ready_ = false;
    peer_ = nullptr;
}

} // namespace tv
