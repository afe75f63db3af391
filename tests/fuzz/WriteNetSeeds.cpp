// Seeds for the rooms fuzz targets: every message of a scripted session between a game and
// the rooms server, written by the same writers the game and the server use, one file each.
//   fuzz_net_seeds STREAM_DIR HANDSHAKE_DIR

#include "online/CarUpdate.h"
#include "platform/net/NetMessages.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzNetKey.h"

namespace {

using namespace tv;

void Save(const std::filesystem::path& dir, const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Save(const std::filesystem::path& dir, const std::string& name, const WireWriter& out) {
    Save(dir, name, out.Data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::filesystem::path stream = argv[1];
    const std::filesystem::path handshake = argv[2];
    // Afresh each time: what a short run found before is not kept.
    for (const auto& dir : {stream, handshake}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    WireWriter out;
    const std::vector<std::uint8_t> challenge(net::kChallengeBytes, 0x5a);
    const auto ticket = RoomTicket::Make("player-1", "Tester", fuzz::kNow);
    const auto sealed = ticket.Seal(fuzz::ServerKey());
    net::Write(out, net::Answer{net::kProtocolVersion, sealed, ProveChallenge(challenge, ticket.oneOffKey)});
    Save(handshake, "answer", out);
    Save(stream, "answer", out);
    net::Write(out, net::Answer{net::kProtocolVersion, sealed, ProveChallenge(challenge, fuzz::ServerKey())});
    Save(handshake, "answer-wrong-proof", out);
    const auto old = RoomTicket::Make("player-1", "Tester", fuzz::kNow - 3600);
    net::Write(out, net::Answer{net::kProtocolVersion, old.Seal(fuzz::ServerKey()), ProveChallenge(challenge, old.oneOffKey)});
    Save(handshake, "answer-expired", out);
    Save(handshake, "ticket", sealed);

    net::Write(out, net::Challenge{net::kProtocolVersion, challenge});
    Save(stream, "challenge", out);
    net::Write(out, net::Kind::CreateRoom, net::RoomRequest{"4821", 2});
    Save(stream, "create", out);
    net::Write(out, net::Kind::JoinRoom, net::RoomRequest{"4821", 2});
    Save(stream, "join", out);
    net::Write(out, net::Kind::JoinRandom);
    Save(stream, "join-random", out);
    net::Write(out, net::Kind::LoadLevel, net::Count{2});
    Save(stream, "load-level", out);
    net::Write(out, net::SpawnRequest{"Teshka", {10, 0.5f, -4}, {0, 0.7071f, 0, 0.7071f}});
    Save(stream, "spawn", out);
    net::Write(out, net::Ping{12.5});
    Save(stream, "ping", out);
    net::Write(out, net::Kind::Destroy, net::ViewRef{7});
    Save(stream, "destroy", out);
    net::Write(out, net::RoomJoined{"random-1", 3, 4, 2});
    Save(stream, "room-joined", out);

    // The car update as the owner sends it, with its paint and without (the pose alone too),
    // inside an update message and bare (the car target reads the payload).
    CarUpdate car;
    car.position = {120, 0.6f, -35};
    car.rotation = {0, 0.38f, 0, 0.92f};
    car.velocity = {14, 0, 9};
    car.accel = 1;
    car.steer = -0.3f;
    car.boost = true;
    car.motorBoosting = true;
    car.paint = {"skinDeffault", "paint2"};
    for (const bool withPaint : {true, false}) {
        WireWriter payload;
        car.Write(payload, withPaint);
        Save(stream, withPaint ? "car-update" : "car-update-no-paint", payload);
        net::Write(out, net::Update{7, 30.25, "", {payload.Data().begin(), payload.Data().end()}});
        Save(stream, withPaint ? "update" : "update-no-paint", out);
    }
    WireWriter pose;
    car.WritePose(pose);
    Save(stream, "pose-update", pose);
    return 0;
}
