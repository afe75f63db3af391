/*
 * Starts a rooms server that shares a ticket key with the test, and gives test players a mailbox
 * over their network link. The key file is made and read before the server starts, so tickets
 * sealed with that key in the test match the server's. Incoming messages are moved from the client
 * into `seen`, where WaitFor takes them out and Seen only copies them.
 */
#include "support/RoomsServerProcess.h"

#include "server/rooms/TicketKeyFile.h"
#include "support/RecordsServerProcess.h"

#include <signal.h>

#include <fstream>
#include <sstream>

namespace tv::testing {

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

RoomsServerProcess::RoomsServerProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)) {
    std::filesystem::create_directories(dataDir_);
    std::string output;
    // A key already in the folder is kept, so tickets stay valid for a second server on the same
    // data. The result of keygen is not checked here, as the read below fails if no key was
    // written.
    if (!std::filesystem::exists(dataDir_ / "ticket.key"))
        RunProgram(TORVANE_SERVER_BIN, {"keygen", "--out", dataDir_.string()}, output);
    // A true result means the key could not be read. The constructor then ends with no process,
    // and Started() is false.
    if (ReadTicketKey(dataDir_ / "ticket.key", key_)) return;
    const auto portFile = dataDir_ / "rooms-port";
    std::filesystem::remove(portFile);
    std::vector<std::string> args{"rooms", "--listen", "127.0.0.1:0", "--port-file", portFile.string(),
                                  "--data-dir", dataDir_.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = SpawnProgram(TORVANE_SERVER_BIN, args, dataDir_ / "rooms.log");
    if (pid_ > 0) port_ = WaitForPortFile(pid_, portFile);
}

RoomsServerProcess::~RoomsServerProcess() {
    if (pid_ > 0) Stop(SIGTERM);
}

int RoomsServerProcess::Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    const int code = WaitProgram(pid_);
    pid_ = -1;
    return code;
}

std::string RoomsServerProcess::Output() const { return ReadText(dataDir_ / "rooms.log"); }

void TestPlayer::Pump(int ms) {
    // The first pass runs even for 0 ms, which makes Pump(0) a single check without waiting.
    // Pump(25) makes three passes, at 0, 10 and 20.
    for (int waited = 0; waited == 0 || waited < ms; waited += 10) {
        client.Service(ms > 0 ? 10 : 0);
        while (auto message = client.Poll()) seen.push_back(std::move(*message));
    }
}

std::optional<RoomClient::Message> TestPlayer::WaitFor(net::Kind kind) {
    for (int i = 0; i < 500; ++i) {
        // The list is searched before the link is checked, so a message that came in together with
        // a disconnect is still returned. The oldest match is taken.
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            if (it->kind != kind) continue;
            auto message = std::move(*it);
            seen.erase(it);
            return message;
        }
        if (client.Disconnected()) return std::nullopt;
        client.Service(10);
        while (auto message = client.Poll()) seen.push_back(std::move(*message));
    }
    return std::nullopt;
}

std::vector<RoomClient::Message> TestPlayer::Seen(net::Kind kind) const {
    std::vector<RoomClient::Message> found;
    for (const auto& message : seen)
        if (message.kind == kind) found.push_back(message);
    return found;
}

bool SignInToRooms(TestPlayer& player, int port, const RoomTicket::Key& key, const std::string& id, std::int64_t now,
                   const RoomTicket::Key* proofKey) {
    player.id = id;
    const auto ticket = RoomTicket::Make(id, "Tester " + id, now);
    // Passing `proofKey` replaces the one-off key that belongs to the ticket, so a test can
    // connect with a key that does not match it.
    if (!player.client.Connect("127.0.0.1", port, ticket.Seal(key), proofKey ? *proofKey : ticket.oneOffKey))
        return false;
    return player.WaitFor(net::Kind::Welcome).has_value();
}

} // namespace tv::testing
