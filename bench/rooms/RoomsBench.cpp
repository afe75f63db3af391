// rooms_bench: the rooms server's capacity. The real torvane-server rooms on 127.0.0.1,
// pinned to one core, with bots in 4 client processes (this program forked) that sign in,
// take random rooms of 20 and each send the real car update 15 times a second while they
// service their links 45 times a second; beside a plain ENet relay (same rooms of 20, no
// checks) pinned to the same core in the same run. Figures: the server's CPU per player,
// delivery, the server's residence (from its own stats line) and end-to-end latency; then
// 1,000 random joins sent within a second, all placed, with the time each took to its seat.
// The server's per-address caps are raised in its config (every bot is 127.0.0.1).

#include "online/CarUpdate.h"
#include "platform/net/NetMessages.h"
#include "platform/net/RoomClient.h"
#include "server/rooms/LatencyHistogram.h"
#include "server/rooms/TicketKeyFile.h"

#include <CLI/CLI.hpp>
#include <enet/enet.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tv::LatencyHistogram;

// Absolute steady-clock time as a double. The parent computes deadlines with it and the forked
// bots compare their own readings against them directly, which works because they all read the
// same clock.
double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
// A deadline already past returns at once, so a loop that ran late catches up on its next ticks
// instead of shifting them.
void SleepUntil(double at) {
    const double left = at - Seconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Both sides depend on this size: the relay fills its rooms to it, the player count is rounded to
// it, and Print expects each update to reach the other 19 members.
constexpr int kRoomSize = 20;
constexpr double kUpdateHz = 15;
constexpr double kServiceHz = 45; // the game's flushes a second: each bot services its link this often

// The car update a bot sends, with the send time (steady clock, shared by all processes on
// the machine) behind it so any receiver can time it.
struct Sender {
    tv::CarUpdate car;
    tv::WireWriter payload;
    tv::WireWriter message;
    // The car stands still with fixed values, so every update carries the same work for the server
    // and only the time behind it changes.
    Sender() {
        car.position = {120, 0.6f, -35};
        car.rotation = {0, 0.38f, 0, 0.92f};
        car.velocity = {14, 0, 9};
        car.accel = 1;
        car.paint = {"skinDeffault", "paint2"};
        payload.Reserve(256);
        message.Reserve(512);
    }
    // Returns a reference to the member buffer, which the next Make overwrites, so the caller has
    // to send it before asking for another.
    const tv::WireWriter& Make(std::int32_t view) {
        payload.Clear();
        car.Write(payload, true);
        // The time has to be the last thing written: SentAt finds it by taking the final 8 bytes
        // of the whole message, not by parsing the car.
        payload.Double(Seconds());
        tv::net::Write(message, tv::net::Update{view, 0, "", {payload.Data().begin(), payload.Data().end()}});
        return message;
    }
};

// The send time at the end of an update message's payload.
double SentAt(std::span<const std::uint8_t> bytes) {
    // memcpy because the time can sit at any alignment. A message under 8 bytes gives 0, which
    // turns into a huge latency and lands in the last bucket.
    double at = 0;
    if (bytes.size() >= 8) std::memcpy(&at, bytes.data() + bytes.size() - 8, 8);
    return at;
}

struct Tally {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    LatencyHistogram latency;
};

// What a bot process reports: sent, received, then the latency histogram's quantiles are
// merged by counts; the buckets go over the pipe as text.
void Report(int out, const Tally& tally, const std::vector<std::uint32_t>& buckets, int placed, double joinP50,
            double joinP99) {
    // One line in the order Collect reads it: sent, received, placed, two quantiles, then
    // index:count pairs. "3000 57000 0 0 0 12:5" means five samples in bucket 12. A change here
    // needs the same change there.
    std::ostringstream text;
    text << tally.sent << " " << tally.received << " " << placed << " " << joinP50 << " " << joinP99;
    // Empty buckets are left out to keep the line short; Collect starts from zeros, so a missing
    // index means none.
    for (std::size_t i = 0; i < buckets.size(); ++i)
        if (buckets[i]) text << " " << i << ":" << buckets[i];
    text << "\n";
    const auto line = text.str();
    if (write(out, line.data(), line.size()) < 0) _exit(4);
}

// Both are absolute Seconds() values fixed by the parent before it forks, so all bots and the
// parent's CPU readings use one window.
struct Phase {
    double warmEnd = 0;
    double measureEnd = 0;
};

// Buckets of 10 µs, kept by the bots for merging.
struct Buckets {
    std::vector<std::uint32_t> counts = std::vector<std::uint32_t>(LatencyHistogram::kBuckets, 0);
    // The index is the time divided by the bucket width: 123 µs falls in bucket 12. Negative times
    // count in bucket 0 and anything beyond the range in the last one, so no sample is lost.
    void Add(double seconds) {
        const auto i = static_cast<std::size_t>(std::max(0.0, seconds) / LatencyHistogram::kBucketSeconds);
        ++counts[std::min(i, counts.size() - 1)];
    }
};

// Walks the counts up to the wanted rank and returns that bucket's upper edge. With counts 3, 5, 2
// and share 0.5 the rank is 5; the running sum goes 3, 8, so bucket 1 answers with 20 µs. No
// samples gives 0.
double Quantile(const std::vector<std::uint64_t>& counts, double share) {
    std::uint64_t total = 0;
    for (auto c : counts) total += c;
    if (!total) return 0;
    const auto wanted = static_cast<std::uint64_t>(share * static_cast<double>(total) + 0.5);
    std::uint64_t seen = 0;
    // The rank is held at 1 or more, otherwise a tiny share would stop at the first bucket even
    // when it is empty.
    for (std::size_t i = 0; i < counts.size(); ++i)
        if ((seen += counts[i]) >= std::max<std::uint64_t>(wanted, 1))
            return static_cast<double>(i + 1) * LatencyHistogram::kBucketSeconds;
    return 0.1;
}

// ---- bots against the rooms server

[[noreturn]] void RoomBots(int port, const tv::RoomTicket::Key& key, int process, int count, Phase phase, int out) {
    // Three stages: sign in, get a seat and a car, drive. A stage that fails ends the process with
    // its own exit code and no report, which Collect adds up as zeros.
    std::vector<std::unique_ptr<tv::RoomClient>> bots;
    std::vector<std::int32_t> views(static_cast<std::size_t>(count), 0);
    tv::WireWriter scratch;
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (int i = 0; i < count; ++i) {
        bots.push_back(std::make_unique<tv::RoomClient>());
        // The process number keeps names distinct across processes: bot 7 of process 2 is "b2-7".
        // The same string is rebuilt below to recognise the bot's own car.
        const auto ticket = tv::RoomTicket::Make("b" + std::to_string(process) + "-" + std::to_string(i), "bot", now);
        if (!bots.back()->Connect("127.0.0.1", port, ticket.Seal(key), ticket.oneOffKey)) _exit(3);
    }
    // Sign in, random room, one car each.
    const auto until = [&](auto done, double seconds) {
        for (const double end = Seconds() + seconds; Seconds() < end;) {
            bool all = true;
            for (std::size_t i = 0; i < bots.size(); ++i) {
                bots[i]->Service(0);
                // done(i) stands on the left so it runs for every bot in each pass. The other way
                // round, the first unfinished bot would stop the rest from being polled, and in
                // the seating stage done is what reads and answers messages.
                all = done(i) && all;
            }
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    if (!until([&](std::size_t i) { return bots[i]->Ready(); }, 30)) _exit(5);
    for (auto& bot : bots) {
        tv::net::Write(scratch, tv::net::Kind::JoinRandom);
        bot->Send(scratch, tv::net::kReliable);
    }
    std::vector<int> stage(bots.size(), 0); // 0 joining, 1 spawning, 2 driving
    if (!until(
            [&](std::size_t i) {
                // Drains the queue completely; kinds that don't advance the stage are dropped. The
                // stage test also keeps a bot from requesting a second car.
                while (auto m = bots[i]->Poll()) {
                    if (m->kind == tv::net::Kind::RoomJoined && stage[i] == 0) {
                        tv::net::Write(scratch, tv::net::SpawnRequest{"Teshka", {0, 0, 0}, {0, 0, 0, 1}});
                        bots[i]->Send(scratch, tv::net::kReliable);
                        stage[i] = 1;
                    } else if (m->kind == tv::net::Kind::Spawned && stage[i] == 1) {
                        tv::WireReader in(m->bytes);
                        // The kind sits at the front of the bytes and has to be consumed before
                        // the body can be read.
                        tv::net::ReadKind(in);
                        tv::net::Spawned spawned;
                        if (tv::net::Read(in, spawned) && spawned.owner == "b" + std::to_string(process) + "-" +
                                                                               std::to_string(i)) {
                            // Taken only when the owner is this bot, since the updates it sends
                            // must carry its own car's view.
                            views[i] = spawned.viewId;
                            stage[i] = 2;
                        }
                    }
                }
                return stage[i] == 2;
            },
            30))
        _exit(6);
    // Drive: updates at 15 Hz, links serviced at 45 Hz; each process in its own phase of the
    // 22 ms period, so arrivals wait for the receiver's next service by 0-22 ms, as in a game.
    Sender sender;
    Tally tally;
    Buckets latency;
    // Starts on the next multiple of 1/45 s, then adds process/180 s: 0, 5.6, 11.1 and 16.7 ms for
    // processes 0 to 3, which spreads four processes evenly over the period.
    double tick = std::ceil(Seconds() * kServiceHz) / kServiceHz + process / (4 * kServiceHz);
    int round = 0;
    while (Seconds() < phase.measureEnd) {
        // Read once a round, so all bots in a round are either measured or not.
        const bool measuring = Seconds() >= phase.warmEnd;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            bots[i]->Service(0);
            while (auto m = bots[i]->Poll()) {
                // Messages are still taken off the queue during the warm-up, so a backlog from
                // then isn't counted once measuring begins.
                if (m->kind != tv::net::Kind::Update || !measuring) continue;
                ++tally.received;
                latency.Add(Seconds() - SentAt(m->bytes));
            }
            // Every third round of 45 a second makes 15 updates a second. The bot's index staggers
            // them: bot 0 sends in rounds 0 and 3, bot 2 in 1 and 4, bot 1 in 2 and 5, so a third
            // of the bots send in each round.
            if ((round + static_cast<int>(i)) % 3 == 0) {
                bots[i]->Send(sender.Make(views[i]), tv::net::kUpdates);
                if (measuring) ++tally.sent;
            }
        }
        ++round;
        // Steps from the previous tick and not from the current time, so the work done in a round
        // doesn't slow the rate.
        tick += 1 / kServiceHz;
        SleepUntil(tick);
    }
    Report(out, tally, latency.counts, 0, 0, 0);
    close(out);
    // _exit skips the exit handlers and stdio buffers inherited from the parent; a plain exit
    // could print the parent's pending output a second time.
    _exit(0);
}

// 1,000 joins: every bot signs in first; at `go` each process sends all its random joins.
[[noreturn]] void JoinBots(int port, const tv::RoomTicket::Key& key, int process, int count, double go, int out) {
    std::vector<std::unique_ptr<tv::RoomClient>> bots;
    tv::WireWriter scratch;
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (int i = 0; i < count; ++i) {
        bots.push_back(std::make_unique<tv::RoomClient>());
        const auto ticket = tv::RoomTicket::Make("j" + std::to_string(process) + "-" + std::to_string(i), "bot", now);
        bots.back()->Connect("127.0.0.1", port, ticket.Seal(key), ticket.oneOffKey);
    }
    // Keeps the links alive while signing in, and stops 50 ms early so that a pass over many bots
    // doesn't overrun the common start.
    while (Seconds() < go - 0.05) {
        for (auto& bot : bots) bot->Service(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SleepUntil(go);
    std::vector<double> asked(bots.size(), 0);
    // -1 marks a bot without a seat; those stay out of both the placed count and the times.
    std::vector<double> took(bots.size(), -1);
    for (std::size_t i = 0; i < bots.size(); ++i) {
        // A bot that hasn't signed in by now sends no join and ends as not placed; the wait below
        // then lasts its full 10 seconds.
        if (!bots[i]->Ready()) continue;
        tv::net::Write(scratch, tv::net::Kind::JoinRandom);
        asked[i] = Seconds();
        bots[i]->Send(scratch, tv::net::kReliable);
    }
    for (const double end = Seconds() + 10; Seconds() < end;) {
        bool all = true;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            bots[i]->Service(0);
            // Only the first RoomJoined sets the time.
            while (auto m = bots[i]->Poll())
                if (m->kind == tv::net::Kind::RoomJoined && took[i] < 0) took[i] = Seconds() - asked[i];
            all = all && took[i] >= 0;
        }
        if (all) break;
        // The pause is part of the measured time, since a reply that arrives during it is only
        // seen afterwards, so it is kept at 1 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Buckets times;
    int placed = 0;
    for (const double t : took)
        if (t >= 0) ++placed, times.Add(t);
    Tally none;
    Report(out, none, times.counts, placed, 0, 0);
    close(out);
    _exit(0);
}

// ---- the plain relay and its bots

[[noreturn]] void PlainRelay(int portOut) {
    // Binds port 0 so the system picks a free one, then passes the real number through the pipe as
    // a raw int. The loop never ends; the parent kills the process.
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* host = enet_host_create(&address, ENET_PROTOCOL_MAXIMUM_PEER_ID, 3, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    const int port = bound.port;
    if (write(portOut, &port, sizeof port) < 0) _exit(4);
    close(portOut);
    std::vector<std::vector<ENetPeer*>> rooms;
    ENetEvent event;
    for (;;) {
        if (enet_host_service(host, &event, 20) <= 0) continue;
        // The service call hands over one event; check_events then takes the others already queued
        // without touching the network, so a whole batch is relayed before the next service.
        do {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                // Rooms fill in order of connection, a new one opening when the last holds 20. The
                // peer's data pointer carries the room index itself, not an address.
                if (rooms.empty() || rooms.back().size() == kRoomSize) rooms.emplace_back();
                event.peer->data = reinterpret_cast<void*>(rooms.size() - 1);
                rooms.back().push_back(event.peer);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const auto room = reinterpret_cast<std::uintptr_t>(event.peer->data);
                // Each recipient gets its own packet with a copy of the data, flags 0 meaning
                // unreliable, so the received one can be destroyed right after the loop.
                for (ENetPeer* other : rooms[room])
                    if (other != event.peer)
                        enet_peer_send(other, 1, enet_packet_create(event.packet->data, event.packet->dataLength, 0));
                enet_packet_destroy(event.packet);
            }
        } while (enet_host_check_events(host, &event) > 0);
    }
}

// The relay's counterpart of RoomBots, with the same timing, update and counting so the two
// results compare. There is no sign-in: each bot is an ENet host with its own socket and a single
// peer.
[[noreturn]] void RelayBots(int port, int process, int count, Phase phase, int out) {
    enet_initialize();
    std::vector<ENetHost*> hosts;
    std::vector<ENetPeer*> peers;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    for (int i = 0; i < count; ++i) {
        hosts.push_back(enet_host_create(nullptr, 1, 3, 0, 0));
        peers.push_back(enet_host_connect(hosts.back(), &address, 3, 0));
    }
    Sender sender;
    Tally tally;
    Buckets latency;
    double tick = std::ceil(Seconds() * kServiceHz) / kServiceHz + process / (4 * kServiceHz);
    int round = 0;
    ENetEvent event;
    while (Seconds() < phase.measureEnd) {
        const bool measuring = Seconds() >= phase.warmEnd;
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            while (enet_host_service(hosts[i], &event, 0) > 0) {
                if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                if (measuring) {
                    ++tally.received;
                    latency.Add(Seconds() - SentAt({event.packet->data, event.packet->dataLength}));
                }
                enet_packet_destroy(event.packet);
            }
            // Connecting completes inside the service calls above, so the first rounds pass
            // without sending until the peer is connected.
            if ((round + static_cast<int>(i)) % 3 == 0 && peers[i]->state == ENET_PEER_STATE_CONNECTED) {
                // All bots can use view 1, as the relay forwards the bytes unread.
                const auto& m = sender.Make(1);
                enet_peer_send(peers[i], 1, enet_packet_create(m.Data().data(), m.Size(), 0));
                // Sends the packet now; otherwise it would wait for this host's next service, a
                // full round later, and add that to the latency.
                enet_host_flush(hosts[i]);
                if (measuring) ++tally.sent;
            }
        }
        ++round;
        tick += 1 / kServiceHz;
        SleepUntil(tick);
    }
    Report(out, tally, latency.counts, 0, 0, 0);
    close(out);
    _exit(0);
}

// ---- the run

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The process name in parentheses may itself hold spaces or brackets, so fields are counted
    // from the last ')'.
    const auto close = text.rfind(')');
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip; // state .. cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    // The counters are in clock ticks: 250 ticks at 100 a second are 2.5 s. They cover the
    // process's whole life, so callers subtract two readings.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Applies to the caller and survives exec, which is why the server's child pins itself before
// execl.
void Pin(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct Merged {
    std::uint64_t sent = 0, received = 0;
    int placed = 0;
    std::vector<std::uint64_t> buckets = std::vector<std::uint64_t>(LatencyHistogram::kBuckets, 0);
};

// Reads every pipe to its end before waiting for the processes. Waiting first could hang, since a
// child whose report exceeds the pipe's buffer can't exit until someone reads it. It clears the
// pids; the pipes are left to the caller.
Merged Collect(const std::vector<int>& pipes, std::vector<pid_t>& pids) {
    Merged merged;
    for (const int in : pipes) {
        std::string text;
        char buffer[65536];
        for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
        close(in);
        std::istringstream fields(text);
        std::uint64_t sent = 0, received = 0;
        int placed = 0;
        double skip = 0;
        // The two quantiles are skipped, as quantiles of separate processes can't be combined; the
        // summed buckets give them for all bots together.
        fields >> sent >> received >> placed >> skip >> skip;
        merged.sent += sent;
        merged.received += received;
        merged.placed += placed;
        for (std::string pair; fields >> pair;) {
            const auto colon = pair.find(':');
            merged.buckets[std::stoul(pair.substr(0, colon))] += std::stoul(pair.substr(colon + 1));
        }
    }
    for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
    pids.clear();
    return merged;
}

// Runs body in a child with the write end of a new pipe and adds the read end to pipes. The body
// must not return, or the child would go on through the parent's code.
template <typename Body>
pid_t Fork(Body body, std::vector<int>& pipes) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        body(ends[1]);
    }
    // The parent has to drop its write end, or its reads would never see the end of the data;
    // later children would inherit it too.
    close(ends[1]);
    pipes.push_back(ends[0]);
    return pid;
}

// 2.5 s of CPU over 10 s is 0.25 of a core, so 400 players make 1,600 a core. Expected deliveries
// are sent times 19. Sends and receipts are each counted at their own moment, so updates in flight
// at the window's edges can move the share slightly, even past 100 %.
void Print(const char* what, int players, const Merged& m, double cpu, double seconds, int peers) {
    const double core = cpu / seconds;
    const double expected = static_cast<double>(m.sent) * (peers - 1);
    std::printf("%-12s %4d players: %5.1f %% of a core (%6.0f players a core), delivered %7.3f %% (%llu of %.0f), "
                "end-to-end p50 %.2f ms p99 %.2f ms\n",
                what, players, core * 100, players / std::max(core, 1e-9), 100.0 * static_cast<double>(m.received) /
                std::max(expected, 1.0), static_cast<unsigned long long>(m.received), expected,
                Quantile(m.buckets, 0.5) * 1000, Quantile(m.buckets, 0.99) * 1000);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"rooms_bench: the rooms server's capacity beside a plain ENet relay"};
    int players = 400;
    int processes = 4;
    int joins = 1000;
    double warm = 4;
    double measure = 10;
    int core = 2;
    app.add_option("--players", players, "bots driving, in rooms of 20")->capture_default_str();
    app.add_option("--processes", processes, "bot processes")->capture_default_str();
    app.add_option("--joins", joins, "bots of the join phase (0: none)")->capture_default_str();
    app.add_option("--warmup", warm, "seconds before measuring")->capture_default_str();
    app.add_option("--seconds", measure, "seconds measured")->capture_default_str();
    app.add_option("--core", core, "the core the server (and the relay) is pinned to")->capture_default_str();
    bool keep = false;
    app.add_flag("--keep", keep, "keep the server's folder and log");
    CLI11_PARSE(app, argc, argv);
    // Rounds down to full rooms, 410 to 400, because the expected deliveries assume 20 in each.
    players = players / kRoomSize * kRoomSize;

    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char folder[] = "/tmp/torvane-rooms-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const fs::path dir = folder;
    std::string output;
    // The server's own keygen creates the key in the folder later passed as its data directory, so
    // tickets sealed here are ones it can open.
    if (std::system((std::string(TORVANE_SERVER_BIN) + " keygen --out " + dir.string() + " >/dev/null").c_str()) != 0)
        return 1;
    tv::RoomTicket::Key key{};
    if (tv::ReadTicketKey(dir / "ticket.key", key)) return 1;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server starts. The one-second stats supply the residence lines read further down.
    std::ofstream(dir / "rooms.toml") << "peers-per-address = 4000\nmax-online = 5000\nstats-every = 1\n";
    const int perProcess = players / processes;
    std::vector<pid_t> pids;
    std::vector<int> pipes;

    // The plain relay first.
    {
        // Kept apart from pipes, which Collect would parse as bot reports.
        std::vector<int> portPipe;
        const pid_t relay = Fork([&](int out) { Pin(core); PlainRelay(out); }, portPipe);
        int port = 0;
        // Blocks until the relay has bound its socket, so no bot connects too early.
        if (read(portPipe[0], &port, sizeof port) != sizeof port) return 1;
        close(portPipe[0]);
        const Phase phase{Seconds() + warm, Seconds() + warm + measure};
        for (int p = 0; p < processes; ++p)
            pids.push_back(Fork([&](int out) { RelayBots(port, p, perProcess, phase, out); }, pipes));
        SleepUntil(phase.warmEnd);
        // Read at both edges of the bots' window, which leaves connecting and warm-up out of the
        // figure.
        const double cpu0 = CpuSeconds(relay);
        SleepUntil(phase.measureEnd);
        const double cpu1 = CpuSeconds(relay);
        const auto merged = Collect(pipes, pids);
        pipes.clear();
        // It has to be gone before the rooms server starts, as both are pinned to the same core.
        kill(relay, SIGKILL);
        waitpid(relay, nullptr, 0);
        Print("ENet relay", players, merged, cpu1 - cpu0, measure, kRoomSize);
    }

    // The rooms server.
    const auto log = dir / "rooms.log";
    const auto portFile = dir / "port";
    const pid_t server = fork();
    if (server == 0) {
        Pin(core);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        execl(TORVANE_SERVER_BIN, TORVANE_SERVER_BIN, "rooms", "--listen", "127.0.0.1:0", "--port-file",
              portFile.c_str(), "--data-dir", dir.c_str(), "--config", (dir / "rooms.toml").c_str(), nullptr);
        _exit(127);
    }
    // Waits up to 5 seconds for the server to announce its port; without the file, port stays 0
    // and the run ends.
    for (int i = 0; i < 500 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int port = 0;
    std::ifstream(portFile) >> port;
    if (port <= 0) return 1;
    {
        // Signing in and seating take a moment before the warm-up counts.
        const Phase phase{Seconds() + warm + 3, Seconds() + warm + 3 + measure};
        for (int p = 0; p < processes; ++p)
            pids.push_back(Fork([&](int out) { RoomBots(port, key, p, perProcess, phase, out); }, pipes));
        SleepUntil(phase.warmEnd);
        const double cpu0 = CpuSeconds(server);
        // The log's size at this moment marks where the measured stats lines begin.
        const auto logStart = fs::file_size(log);
        SleepUntil(phase.measureEnd);
        const double cpu1 = CpuSeconds(server);
        const auto merged = Collect(pipes, pids);
        pipes.clear();
        Print("rooms server", players, merged, cpu1 - cpu0, measure, kRoomSize);
        // The server's own residence figures over the measured seconds.
        std::ifstream in(log);
        in.seekg(static_cast<std::streamoff>(logStart));
        std::vector<double> p50, p99;
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("residence p50 ");
            // Only windows with all the players seated count, which drops lines logged while the
            // bots are leaving.
            if (at == std::string::npos || line.find(std::to_string(players) + " in rooms") == std::string::npos) continue;
            double a = 0, b = 0;
            if (std::sscanf(line.c_str() + at, "residence p50 %lf ms p99 %lf ms", &a, &b) == 2) {
                p50.push_back(a);
                p99.push_back(b);
            }
        }
        if (!p50.empty()) {
            std::sort(p50.begin(), p50.end());
            // The median is the middle of the sorted windows, the upper one for an even count:
            // with 10 it is the sixth.
            std::printf("rooms server residence (per-second windows, %zu): p50 median %.2f ms, p99 worst %.2f ms\n",
                        p50.size(), p50[p50.size() / 2], *std::max_element(p99.begin(), p99.end()));
        }
    }
    if (joins > 0) {
        // Six seconds ahead, for forking the processes and signing in all their bots before the
        // common start.
        const double go = Seconds() + 6;
        for (int p = 0; p < processes; ++p)
            pids.push_back(Fork([&](int out) { JoinBots(port, key, p, joins / processes, go, out); }, pipes));
        const auto merged = Collect(pipes, pids);
        pipes.clear();
        // The total uses the same integer division as the forks: 10 joins over 4 processes are 8
        // bots, not 10.
        std::printf("random joins: %d of %d placed, time to the seat p50 %.2f ms p99 %.2f ms\n", merged.placed,
                    joins / processes * processes, Quantile(merged.buckets, 0.5) * 1000,
                    Quantile(merged.buckets, 0.99) * 1000);
    }
    kill(server, SIGTERM);
    // Waits for the server to finish before its folder is removed, so it isn't still writing
    // there.
    waitpid(server, nullptr, 0);
    if (keep) std::printf("server log: %s\n", log.c_str());
    else fs::remove_all(dir);
    return 0;
}
