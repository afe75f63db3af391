/*
 * Turns message structs into wire bytes and back. Each Write starts with Begin, which clears the
 * writer and puts the kind in front, then adds the fields in the order the matching Read takes
 * them. A receiver calls ReadKind first and picks the Read overload by the kind it gets. The Read
 * functions ignore the result of single field reads, because the reader keeps its first failure
 * and ExpectEnd then returns false; after a false the struct may be partly filled.
 */
#include "platform/net/NetMessages.h"

#include <cmath>

namespace tv::net {

namespace {

// Clearing first lets one writer serve message after message, as RoomClient does with its
// scratch_.
void Begin(WireWriter& out, Kind kind) {
    out.Clear();
    out.Int(static_cast<std::int32_t>(kind));
}

// Fails the reader itself rather than just returning false, so the caller finds the reason in
// Error() as for any other bad field.
bool FinitePose(WireReader& in, const std::array<float, 3>& position, const std::array<float, 4>& rotation) {
    for (float value : position) {
        if (!std::isfinite(value)) {
            in.Fail("position", "not a finite number");
            return false;
        }
    }
    float length = 0;
    for (float value : rotation) {
        if (!std::isfinite(value)) {
            in.Fail("rotation", "not a finite number");
            return false;
        }
        length += value * value;
    }
    // The sum is the squared norm, so the bound stands for a norm of 0.001: (0, 0, 0, 0.0005)
    // gives 2.5e-7 and is refused, (0, 0, 0, 2) gives 4 and passes. Nothing is normalized here.
    if (length < 1e-6f) {
        in.Fail("rotation", "a zero quaternion");
        return false;
    }
    return true;
}

// Times go into clock arithmetic. An infinite server time, for one, would become NetworkClock's
// offset, and since that clock never steps back it would report infinity from then on.
bool FiniteTime(WireReader& in, std::string_view field, double value) {
    if (std::isfinite(value)) return true;
    in.Fail(field, "not a finite number");
    return false;
}

} // namespace

// Any number may be passed: one without a case, such as 15, leaves the switch and gives "unknown".
// ReadKind relies on that, so a new Kind needs its case here or every message of that kind is
// refused on receipt.
std::string_view KindName(std::int32_t kind) {
    switch (static_cast<Kind>(kind)) {
    case Kind::Challenge: return "challenge";
    case Kind::Refused: return "refused";
    case Kind::Welcome: return "welcome";
    case Kind::RoomJoined: return "room joined";
    case Kind::RoomRefused: return "room refused";
    case Kind::PlayerEntered: return "player entered";
    case Kind::PlayerLeft: return "player left";
    case Kind::OnlineCount: return "online count";
    case Kind::Spawned: return "spawned";
    case Kind::Destroyed: return "destroyed";
    case Kind::Pong: return "pong";
    case Kind::LevelLoaded: return "level loaded";
    case Kind::Closing: return "closing";
    case Kind::SpawnRefused: return "spawn refused";
    case Kind::Answer: return "answer";
    case Kind::CreateRoom: return "create room";
    case Kind::JoinRoom: return "join room";
    case Kind::LeaveRoom: return "leave room";
    case Kind::LoadLevel: return "load level";
    case Kind::Spawn: return "spawn";
    case Kind::Destroy: return "destroy";
    case Kind::Ping: return "ping";
    case Kind::JoinRandom: return "join random";
    case Kind::Update: return "update";
    }
    return "unknown";
}

void Write(WireWriter& out, const Challenge& m) {
    Begin(out, Kind::Challenge);
    out.Int(m.version);
    out.Bytes(m.challenge);
}
void Write(WireWriter& out, const Answer& m) {
    Begin(out, Kind::Answer);
    out.Int(m.version);
    out.Bytes(m.ticket);
    out.Bytes(m.proof);
}
// Several kinds share this layout, so the caller names the one meant; nothing here checks that the
// kind goes with Text.
void Write(WireWriter& out, Kind kind, const Text& m) {
    Begin(out, kind);
    out.String(m.text);
}
void Write(WireWriter& out, const Welcome& m) {
    Begin(out, Kind::Welcome);
    out.String(m.playerId);
    out.String(m.name);
}
void Write(WireWriter& out, Kind kind, const RoomRequest& m) {
    Begin(out, kind);
    out.String(m.room);
    out.Int(m.maxPlayers);
}
void Write(WireWriter& out, const RoomJoined& m) {
    Begin(out, Kind::RoomJoined);
    out.String(m.room);
    out.Int(m.seat);
    out.Int(m.players);
    out.Int(m.level);
}
void Write(WireWriter& out, Kind kind, const PlayerEvent& m) {
    Begin(out, kind);
    out.String(m.playerId);
    out.Int(m.seat);
    out.Int(m.players);
}
void Write(WireWriter& out, Kind kind, const Count& m) {
    Begin(out, kind);
    out.Int(m.value);
}
// The kind is the whole message here; ReadEmpty is the reading side.
void Write(WireWriter& out, Kind kind) { Begin(out, kind); }
void Write(WireWriter& out, const SpawnRequest& m) {
    Begin(out, Kind::Spawn);
    out.String(m.templateName);
    out.Vector3(m.position);
    out.Quaternion(m.rotation);
}
void Write(WireWriter& out, const Spawned& m) {
    Begin(out, Kind::Spawned);
    out.Int(m.viewId);
    out.String(m.owner);
    out.String(m.templateName);
    out.Vector3(m.position);
    out.Quaternion(m.rotation);
}
void Write(WireWriter& out, Kind kind, const ViewRef& m) {
    Begin(out, kind);
    out.Int(m.viewId);
}
void Write(WireWriter& out, const Ping& m) {
    Begin(out, Kind::Ping);
    out.Double(m.clientTime);
}
void Write(WireWriter& out, const Pong& m) {
    Begin(out, Kind::Pong);
    out.Double(m.clientTime);
    out.Double(m.serverTime);
}
// The owner is written even when it is empty, so both directions share one layout and one Read.
void Write(WireWriter& out, const Update& m) {
    Begin(out, Kind::Update);
    out.Int(m.viewId);
    out.Double(m.sentTime);
    out.String(m.owner);
    out.Bytes(m.payload);
}

std::optional<Kind> ReadKind(WireReader& in) {
    std::int32_t kind = 0;
    if (!in.Int("kind", kind)) return std::nullopt;
    // Must come before the cast below, so that callers only ever switch on a kind that has a name.
    if (KindName(kind) == "unknown") {
        in.Fail("kind", "unknown message kind " + std::to_string(kind));
        return std::nullopt;
    }
    return static_cast<Kind>(kind);
}

bool Read(WireReader& in, Challenge& m) {
    in.Int("version", m.version);
    in.Bytes("challenge", m.challenge);
    // Has to stand before ExpectEnd, whose result then carries this failure too: 31 bytes that
    // were read without trouble still make the function return false.
    if (!in.Failed() && m.challenge.size() != kChallengeBytes) in.Fail("challenge", "not 32 bytes");
    return in.ExpectEnd("challenge");
}
bool Read(WireReader& in, Answer& m) {
    in.Int("version", m.version);
    in.Bytes("ticket", m.ticket);
    in.Bytes("proof", m.proof);
    return in.ExpectEnd("answer");
}
bool Read(WireReader& in, Text& m) {
    in.String("text", m.text);
    return in.ExpectEnd("text");
}
bool Read(WireReader& in, Welcome& m) {
    in.String("player", m.playerId);
    in.String("name", m.name);
    return in.ExpectEnd("welcome");
}
bool Read(WireReader& in, RoomRequest& m) {
    in.String("room", m.room);
    in.Int("maxPlayers", m.maxPlayers);
    return in.ExpectEnd("room request");
}
// The quoted names only serve error texts and are not compared with the message. The reader checks
// type codes, so swapping two neighbouring Ints such as seat and players on one side would go
// unnoticed; change Write and Read together.
bool Read(WireReader& in, RoomJoined& m) {
    in.String("room", m.room);
    in.Int("seat", m.seat);
    in.Int("players", m.players);
    in.Int("level", m.level);
    return in.ExpectEnd("room joined");
}
bool Read(WireReader& in, PlayerEvent& m) {
    in.String("player", m.playerId);
    in.Int("seat", m.seat);
    in.Int("players", m.players);
    return in.ExpectEnd("player event");
}
bool Read(WireReader& in, Count& m) {
    in.Int("value", m.value);
    return in.ExpectEnd("count");
}
bool Read(WireReader& in, SpawnRequest& m) {
    in.String("template", m.templateName);
    in.Vector3("position", m.position);
    in.Quaternion("rotation", m.rotation);
    // The pose is looked at only once the whole message has been read; before that it could still
    // hold the struct's defaults.
    return in.ExpectEnd("spawn") && FinitePose(in, m.position, m.rotation);
}
bool Read(WireReader& in, Spawned& m) {
    in.Int("view", m.viewId);
    in.String("owner", m.owner);
    in.String("template", m.templateName);
    in.Vector3("position", m.position);
    in.Quaternion("rotation", m.rotation);
    return in.ExpectEnd("spawned") && FinitePose(in, m.position, m.rotation);
}
bool Read(WireReader& in, ViewRef& m) {
    in.Int("view", m.viewId);
    return in.ExpectEnd("view");
}
bool Read(WireReader& in, Ping& m) {
    in.Double("clientTime", m.clientTime);
    return in.ExpectEnd("ping") && FiniteTime(in, "clientTime", m.clientTime);
}
// RoomClient feeds both times to its clock, so each must be finite before this returns true.
bool Read(WireReader& in, Pong& m) {
    in.Double("clientTime", m.clientTime);
    in.Double("serverTime", m.serverTime);
    return in.ExpectEnd("pong") && FiniteTime(in, "clientTime", m.clientTime) &&
           FiniteTime(in, "serverTime", m.serverTime);
}
// The payload is taken as plain bytes within the reader's limit; its content is not looked into
// here.
bool Read(WireReader& in, Update& m) {
    in.Int("view", m.viewId);
    in.Double("sentTime", m.sentTime);
    in.String("owner", m.owner);
    in.Bytes("payload", m.payload);
    return in.ExpectEnd("update") && FiniteTime(in, "sentTime", m.sentTime);
}
// For kinds without fields: a single byte after the kind is already a failure.
bool ReadEmpty(WireReader& in) { return in.ExpectEnd("message"); }

} // namespace tv::net
