#pragma once

#include "platform/net/WireReader.h"
#include "platform/net/WireWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::net {

/// Raised whenever a message changes shape; a peer of another version is sent away.
inline constexpr std::int32_t kProtocolVersion = 1;

/// ENet channels: room, scene and object events reliable; object updates unreliable but
/// sequenced (a late one is dropped); the clock's pings plain unreliable.
enum Channel : std::uint8_t { kReliable = 0, kUpdates = 1, kClock = 2, kChannelCount = 3 };

inline constexpr std::size_t kChallengeBytes = 32;
inline constexpr int kMaxOwnedObjects = 4;

/// The first value of every message.
enum class Kind : std::int32_t {
    // server -> client
    Challenge = 1,   ///< version, challenge bytes
    Refused = 2,     ///< reason (the server disconnects after it)
    Welcome = 3,     ///< player id, name
    RoomJoined = 4,  ///< room, seat, players, level
    RoomRefused = 5, ///< message
    PlayerEntered = 6,
    PlayerLeft = 7,
    OnlineCount = 8,
    Spawned = 9,
    Destroyed = 10,
    Pong = 11,
    LevelLoaded = 12, ///< level (a joiner loads the room's level)
    Closing = 13,     ///< the server stops
    SpawnRefused = 14, ///< why a create request made nothing
    // client -> server
    Answer = 20, ///< version, ticket, crypto_auth(challenge, one-off key)
    CreateRoom = 21,
    JoinRoom = 22,
    LeaveRoom = 23,
    LoadLevel = 24,
    Spawn = 25,
    Destroy = 26,
    Ping = 27,
    JoinRandom = 28, ///< no fields: the fullest open random room, else a new one
    // both ways: an object's update (server -> client with owner and the kept time)
    Update = 30,
};

/// "challenge", "update", ... (for logs naming a message).
std::string_view KindName(std::int32_t kind);

struct Challenge {
    std::int32_t version = kProtocolVersion;
    std::vector<std::uint8_t> challenge;
};
struct Answer {
    std::int32_t version = kProtocolVersion;
    std::vector<std::uint8_t> ticket;
    std::vector<std::uint8_t> proof;
};
struct Text { ///< Refused, RoomRefused, Closing, SpawnRefused
    std::string text;
};
struct Welcome {
    std::string playerId;
    std::string name;
};
struct RoomRequest { ///< CreateRoom, JoinRoom
    std::string room;
    std::int32_t maxPlayers = 2;
};
struct RoomJoined {
    std::string room;
    std::int32_t seat = 0;
    std::int32_t players = 0;
    std::int32_t level = -1; ///< -1 until the first load sets it
};
struct PlayerEvent { ///< PlayerEntered, PlayerLeft
    std::string playerId;
    std::int32_t seat = 0;
    std::int32_t players = 0;
};
struct Count { ///< OnlineCount, LoadLevel, LevelLoaded
    std::int32_t value = 0;
};
struct SpawnRequest {
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
};
struct Spawned {
    std::int32_t viewId = 0;
    std::string owner;
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
};
struct ViewRef { ///< Destroy, Destroyed
    std::int32_t viewId = 0;
};
struct Ping {
    double clientTime = 0;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
/// An object update. From a client `owner` is empty; the server fills it and keeps `sentTime`
/// (the sender's network time) only within the second before it arrived.
struct Update {
    std::int32_t viewId = 0;
    double sentTime = 0;
    std::string owner;
    std::vector<std::uint8_t> payload; ///< the component's own typed stream
};

void Write(WireWriter& out, const Challenge& m);
void Write(WireWriter& out, const Answer& m);
void Write(WireWriter& out, Kind kind, const Text& m);
void Write(WireWriter& out, const Welcome& m);
void Write(WireWriter& out, Kind kind, const RoomRequest& m);
void Write(WireWriter& out, const RoomJoined& m);
void Write(WireWriter& out, Kind kind, const PlayerEvent& m);
void Write(WireWriter& out, Kind kind, const Count& m);
void Write(WireWriter& out, Kind kind); ///< LeaveRoom, JoinRandom: no fields
void Write(WireWriter& out, const SpawnRequest& m);
void Write(WireWriter& out, const Spawned& m);
void Write(WireWriter& out, Kind kind, const ViewRef& m);
void Write(WireWriter& out, const Ping& m);
void Write(WireWriter& out, const Pong& m);
void Write(WireWriter& out, const Update& m);

/// The kind in front of a message; fails the reader on an unknown one.
std::optional<Kind> ReadKind(WireReader& in);
// Each reads the fields after the kind and checks that nothing is left over.
bool Read(WireReader& in, Challenge& m);
bool Read(WireReader& in, Answer& m);
bool Read(WireReader& in, Text& m);
bool Read(WireReader& in, Welcome& m);
bool Read(WireReader& in, RoomRequest& m);
bool Read(WireReader& in, RoomJoined& m);
bool Read(WireReader& in, PlayerEvent& m);
bool Read(WireReader& in, Count& m);
bool Read(WireReader& in, SpawnRequest& m);
bool Read(WireReader& in, Spawned& m);
bool Read(WireReader& in, ViewRef& m);
bool Read(WireReader& in, Ping& m);
bool Read(WireReader& in, Pong& m);
bool Read(WireReader& in, Update& m);
bool ReadEmpty(WireReader& in);

} // namespace tv::net
