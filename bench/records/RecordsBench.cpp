// records_bench: the records server's capacity. The real torvane-server on 127.0.0.1, race 1
// loaded with 10,000 records, keep-alive clients in a second process (this program started
// again with --client): board reads (limit=100), own-record reads and token writes (half of
// them faster, so half are stored), beside the fixed /health answer of the same server in the
// same run. On SQLite, on PostgreSQL, and with 1-4 processes on one PostgreSQL (a throwaway
// cluster with fsync on). The limits are raised far above what the clients send.

#include "platform/db/SqliteRecordStorage.h"
#include "server/records/PostgresRecordStorage.h"
#include "support/ChildProcess.h"

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

// Loads race 1 through the storage class, starts servers on that data, and times four request
// phases against them. The program has two roles, chosen in main: the parent prepares data,
// servers and player tokens, then Measure starts the same executable again, where RunClients sends
// the requests and prints one JSON object. The parent parses that object into a Row, and Print
// turns the rows into a table. The order matters: records are loaded before a server starts, and
// writers are signed in before the write phase. The two roles share only command-line options,
// writers.txt and the client's output file.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The own phase draws player numbers below this value, so each id it asks for is one that Load
// wrote.
constexpr int kLoadedRecords = 10000;
constexpr int kWriters = 256; // players with tokens for the write phase
constexpr const char* kRaisedLimits =
    "write-burst = 100000000\nwrite-rate = 100000000\nread-burst = 100000000\nread-rate = 100000000\n"
    "register-burst = 100000000\nregister-per-hour = 100000000\n";

// A file that can't be opened gives an empty string rather than an error. StartServer relies on
// this while it waits for the port file, and main uses it to notice a missing cluster url.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id has 22 characters, 5 letters and 17 zero-padded digits, and the buffer has one more for
// the terminating null. Number 7 gives bench00000000000000007.
std::string PlayerId(int n) {
    char id[23];
    std::snprintf(id, sizeof id, "bench%017d", n);
    return id;
}

// A valid race time that falls as `n` grows (the hundredths stay 0-99).
int FallingTime(int n) { return 5'000'000 - (n / 100) * 1000 + (99 - n % 100); }

// Callers treat a pid of zero or below as a failed start and must not wait on it or signal it.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    return tv::testing::SpawnWithOutput(args, output, false);
}

int Wait(pid_t pid) { return tv::testing::WaitForExit(pid); }

// --- the client side (the second process) ---------------------------------------------------

struct Players {
    std::vector<std::string> ids;
    std::vector<std::string> tokens;
};

// Runs one phase with one thread and one connection per client, then prints the totals as JSON on
// standard output, where Measure reads them. Each thread writes only its own slot of the result
// vectors, so the hot path needs no lock; the slots are merged after the join.
int RunClients(const std::string& phase, const std::vector<int>& ports, double seconds, int clients, int round,
               const fs::path& playersFile) {
    Players writers;
    {
        std::ifstream in(playersFile);
        std::string id, token;
        while (in >> id >> token) {
            writers.ids.push_back(id);
            writers.tokens.push_back(token);
        }
    }
    std::vector<std::vector<float>> latencies(static_cast<std::size_t>(clients));
    std::vector<long> unexpected(static_cast<std::size_t>(clients), 0);
    std::vector<long> stored(static_cast<std::size_t>(clients), 0);
    std::mutex firstMutex;
    std::string first; // the first unexpected answer, to say what went wrong
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // Called only once all the threads are ready, so that their setup doesn't use up measured
    // time. The cast is needed because seconds is fractional and the clock counts in whole ticks.
    const auto deadline = [&] {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    std::vector<std::thread> threads;
    // A plain variable shared by the threads: it is written before go is set and read only after
    // go is seen, and that order is what makes the value visible to them.
    Clock::time_point end;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const auto index = static_cast<std::size_t>(c);
            // Clients are dealt out to the servers in turn and stay with their port: 32 clients on
            // 3 ports give 11, 11 and 10.
            httplib::Client client("127.0.0.1", ports[index % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5);
            client.set_read_timeout(10);
            auto& times = latencies[index];
            // Room for 1,048,576 samples up front, so that growing the vector doesn't disturb the
            // timing.
            times.reserve(1 << 20);
            // A fixed seed for each client makes it ask for the same sequence of players in each
            // run.
            std::mt19937 random(static_cast<unsigned>(c) + 1);
            // Each round starts below the times of the rounds before it on the same database.
            std::vector<int> counters(writers.ids.size(), round * 20000);
            // Counts this client's writes for each player; even counts send a faster time, odd
            // ones a slower one.
            std::vector<int> visits(writers.ids.size(), 0);
            const std::string board = "/RaceTimers%201/1.json?orderBy=%22Time%22&limit=100";
            ++ready;
            while (!go) std::this_thread::yield();
            long n = 0;
            while (Clock::now() < end) {
                const auto start = Clock::now();
                int expected = 200;
                // Sends one request of the phase. For writes it also sets expected, so it has to
                // run before the status is compared.
                const auto send = [&]() -> httplib::Result {
                    if (phase == "health") return client.Get("/health");
                    if (phase == "board") return client.Get(board.c_str());
                    if (phase == "own") {
                        const std::string id = PlayerId(static_cast<int>(random() % kLoadedRecords));
                        return client.Get(("/RaceTimers%201/1/" + id + ".json").c_str());
                    }
                    // Each client writes for its own players (every clients-th), so it knows
                    // which time is faster than the stored one.
                    const std::size_t w = (index + static_cast<std::size_t>(clients) * static_cast<std::size_t>(n)) %
                                          writers.ids.size();
                    const bool faster = visits[w]++ % 2 == 0; // a player's first write is a first record

                    // The slow time lies above anything FallingTime returns for a count from 0 up
                    // (at most 5,000,099), so it always loses to the record stored just before.
                    // Round 1 starts at count 20,000, which gives 4,800,099, and the next count
                    // gives 4,800,098. A round must stay below 20,000 faster writes per player, or
                    // the next round's first times would not beat the stored ones.
                    const int time = faster ? FallingTime(counters[w]++) : 5'900'000;
                    expected = faster ? 200 : 409;
                    nlohmann::ordered_json body;
                    body["ID"] = writers.ids[w];
                    body["Name"] = "Bench";
                    body["Time"] = std::to_string(time);
                    body["Place"] = "1";
                    // Writes go to race 2, so race 1 keeps exactly its loaded records for the
                    // board and own phases of later setups.
                    return client.Put(("/RaceTimers%201/2/" + writers.ids[w] + ".json").c_str(),
                                      {{"Authorization", "Bearer " + writers.tokens[w]}}, body.dump(),
                                      "application/json");
                };
                const httplib::Result reply = send();
                const float ms = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
                // Failed and unexpected answers are timed too, so they count in the request total
                // and the percentiles. The latency was taken before the check below, so the lock
                // there doesn't add to it.
                times.push_back(ms);
                if (!reply || reply->status != expected) {
                    ++unexpected[index];
                    std::lock_guard lock(firstMutex);
                    if (first.empty()) {
                        first = reply ? std::to_string(reply->status) + " " + reply->body.substr(0, 200)
                                      : "no answer: " + httplib::to_string(reply.error());
                    }
                }
                else if (expected == 200 && phase == "write") ++stored[index];
                ++n;
            }
        });
    }
    while (ready < clients) std::this_thread::yield();
    const auto start = Clock::now();
    // The end time must be set before go is raised, since the threads read it as soon as they are
    // released.
    end = deadline();
    go = true;
    for (auto& thread : threads) thread.join();
    // The real time is used instead of the requested seconds, because requests begun just before
    // the end still finish after it and are counted.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<float> all;
    long bad = 0, kept = 0;
    for (std::size_t c = 0; c < latencies.size(); ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        bad += unexpected[c];
        kept += stored[c];
    }
    std::sort(all.begin(), all.end());
    // Picks the sample at the truncated rank of the sorted list: with 1000 samples, 0.99 gives
    // index 989. Without samples it returns 0.
    const auto at = [&](double q) { return all.empty() ? 0.f : all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
    nlohmann::json result = {{"requests", all.size()}, {"per_second", static_cast<double>(all.size()) / elapsed},
                             {"p50_ms", at(0.50)}, {"p99_ms", at(0.99)}, {"unexpected", bad}, {"stored", kept},
                             {"first_unexpected", first}};
    std::cout << result.dump() << "\n";
    return 0;
}

// --- the server side ------------------------------------------------------------------------

struct Server {
    pid_t pid = -1;
    int port = -1;
    fs::path log;
};

// Starts one server on the given data folder and waits until it has written its port. The caller
// must check the port: it stays -1 if the process could not be started or wrote nothing in time.
Server StartServer(const fs::path& data, const std::vector<std::string>& extra, int threads) {
    fs::create_directories(data);
    std::ofstream(data / "limits.toml") << kRaisedLimits;
    Server server;
    server.log = data / "server.log";
    const auto portFile = data / "port";
    // The PostgreSQL folders are used again for each process count, so a port file left from the
    // previous run would be read as the new server's port.
    fs::remove(portFile);
    // Listening on port 0 lets the system choose a free port, so several servers can run side by
    // side; the port file tells which one it was.
    std::vector<std::string> args{TORVANE_SERVER_BIN, "records", "--listen", "127.0.0.1:0", "--port-file",
                                  portFile.string(), "--data-dir", data.string(), "--config",
                                  (data / "limits.toml").string(), "--threads", std::to_string(threads)};
    args.insert(args.end(), extra.begin(), extra.end());
    server.pid = Spawn(args, server.log);
    // Up to 2000 looks with 10 ms between them, about 20 seconds in total.
    for (int i = 0; i < 2000 && server.pid > 0; ++i) {
        const std::string text = ReadAll(portFile);
        if (!text.empty()) {
            server.port = std::stoi(text);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server;
}

void StopServer(Server& server) {
    // Needed before kill, where a pid of 0 or -1 would signal a whole group of processes, this one
    // included. It also makes a second stop do nothing.
    if (server.pid <= 0) return;
    ::kill(server.pid, SIGTERM);
    // Waiting here means the old process has exited before the next setup starts a server on the
    // same folder.
    Wait(server.pid);
    server.pid = -1;
}

// Race 1 with kLoadedRecords records, written through the storage by many threads at once.
void Load(tv::RecordStorage& storage) {
    std::vector<std::thread> loaders;
    for (int t = 0; t < 16; ++t) {
        loaders.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            // Thread t takes every 16th number starting at t, so each player is written once and
            // by one thread. Times run from 60,000 to 259,099, and the seeds are fixed, so both
            // databases get the same records.
            for (int n = t; n < kLoadedRecords; n += 16) {
                const int time = 60000 + static_cast<int>(random() % 200) * 1000 + static_cast<int>(random() % 100);
                storage.KeepIfFaster("1", tv::RaceRecord{PlayerId(n), "Loaded", std::to_string(time), "1"});
            }
        });
    }
    for (auto& loader : loaders) loader.join();
}

// kWriters players registered at `port`, with tokens, written to `file`.
bool SignInWriters(int port, const fs::path& file) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // Opening the file empties it, so the PostgreSQL sign-in replaces the tokens of the SQLite
    // run.
    std::ofstream out(file);
    for (int n = 0; n < kWriters; ++n) {
        // Numbers from 100,000 up keep the writers apart from the loaded players, which end at
        // 9,999.
        const std::string id = PlayerId(100000 + n);
        const auto registered = client.Post("/auth/register", nlohmann::json{{"id", id}, {"name", "Bench"}}.dump(),
                                            "application/json");
        if (!registered || registered->status != 200) return false;
        const std::string secret = nlohmann::json::parse(registered->body)["secret"];
        const auto token = client.Post("/auth/token", nlohmann::json{{"id", id}, {"secret", secret}}.dump(),
                                       "application/json");
        if (!token || token->status != 200) return false;
        out << id << " " << nlohmann::json::parse(token->body)["token"].get<std::string>() << "\n";
    }
    // The flush makes a failed write show up in the result, and puts the lines on disk before a
    // client process reads them.
    return static_cast<bool>(out.flush());
}

struct Row {
    std::string setup;
    std::string phase;
    nlohmann::json result;
};

// Runs one phase in a child process and returns its JSON. If the child can't start, exits with an
// error or prints something that doesn't parse, the result is an object with the single key error
// holding the output, which Print checks for first.
nlohmann::json Measure(const std::string& self, const std::string& phase, const std::vector<Server>& servers,
                       double seconds, int clients, int round, const fs::path& folder) {
    std::string ports;
    // Joins the ports with commas, the form that main splits again in the client role.
    for (const auto& server : servers) ports += (ports.empty() ? "" : ",") + std::to_string(server.port);
    const auto output = folder / ("client-" + phase + ".out");
    const pid_t pid = Spawn({self, "--client", phase, "--ports", ports, "--seconds", std::to_string(seconds),
                             "--clients", std::to_string(clients), "--round", std::to_string(round), "--players", (folder / "writers.txt").string()},
                            output);
    if (pid < 0 || Wait(pid) != 0) return {{"error", ReadAll(output)}};
    try {
        return nlohmann::json::parse(ReadAll(output));
    } catch (const std::exception&) {
        return {{"error", ReadAll(output)}};
    }
}

void Print(const std::vector<Row>& rows) {
    std::printf("\n%-16s %-8s %12s %9s %9s %10s %8s\n", "setup", "phase", "requests/s", "p50 ms", "p99 ms",
                "x health", "errors");
    double health = 0;
    for (const auto& row : rows) {
        if (row.result.contains("error")) {
            std::printf("%-16s %-8s failed: %s\n", row.setup.c_str(), row.phase.c_str(),
                        row.result["error"].get<std::string>().c_str());
            continue;
        }
        const double rate = row.result["per_second"];
        // Later rows are divided by this rate, so health must be the first phase of each setup.
        // With 40,000 health requests per second, a board rate of 10,000 shows as 0.25.
        if (row.phase == "health") health = rate;
        std::printf("%-16s %-8s %12.0f %9.2f %9.2f %10.2f %8ld\n", row.setup.c_str(), row.phase.c_str(), rate,
                    row.result["p50_ms"].get<double>(), row.result["p99_ms"].get<double>(),
                    health > 0 ? rate / health : 0.0, row.result["unexpected"].get<long>());
        if (const std::string first = row.result.value("first_unexpected", ""); !first.empty())
            std::printf("%-16s %-8s   first unexpected answer: %s\n", "", "", first.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"records_bench: the records server on SQLite and PostgreSQL"};
    double seconds = 3;
    int clients = 32;
    int threads = 32;
    int maxProcesses = 4;
    bool postgres = true;
    std::string clientPhase, ports;
    fs::path players;
    app.add_option("--seconds", seconds, "length of each measured phase")->capture_default_str();
    app.add_option("--clients", clients, "keep-alive client connections")->capture_default_str();
    app.add_option("--threads", threads, "request threads of each server process")->capture_default_str();
    app.add_option("--processes", maxProcesses, "most server processes on one PostgreSQL")
        ->check(CLI::Range(1, 8))->capture_default_str();
    app.add_flag("!--no-postgres", postgres, "SQLite only");
    app.add_option("--client", clientPhase, "(internal) run the clients of one phase")->group("");
    app.add_option("--ports", ports, "(internal)")->group("");
    app.add_option("--players", players, "(internal)")->group("");
    int round = 0;
    app.add_option("--round", round, "(internal)")->group("");
    CLI11_PARSE(app, argc, argv);

    // The client role ends here, before the bench folder is made or a server is started.
    if (!clientPhase.empty()) {
        std::vector<int> portList;
        std::stringstream list(ports);
        for (std::string port; std::getline(list, port, ',');) portList.push_back(std::stoi(port));
        return RunClients(clientPhase, portList, seconds, clients, round, players);
    }

    // The resolved path of the running executable, so the client can be started whatever the
    // working directory or the name this program was called by.
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path folder = fs::temp_directory_path() / ("torvane-records-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<Row> rows;
    const std::vector<std::string> phases = {"health", "board", "own", "write"};
    std::printf("race 1: %d records; %d keep-alive clients in a second process; %.1f s a phase; server threads %d;\n"
                "limits raised to 1e8 (bench config); writes: half faster (stored, 200), half slower (409)\n",
                kLoadedRecords, clients, seconds, threads);

    {
        const auto data = folder / "sqlite";
        fs::create_directories(data);
        {
            // The inner block closes the storage before the server opens the same folder.
            tv::SqliteRecordStorage storage(data / "records.db");
            Load(storage);
        }
        std::vector<Server> servers{StartServer(data, {}, threads)};
        if (servers[0].port < 0 || !SignInWriters(servers[0].port, folder / "writers.txt")) {
            std::fprintf(stderr, "records_bench: SQLite server did not start: %s\n", ReadAll(servers[0].log).c_str());
            return 1;
        }
        for (const auto& phase : phases) rows.push_back({"sqlite", phase, Measure(self, phase, servers, seconds, clients, 0, folder)});
        StopServer(servers[0]);
    }

    // A cluster that doesn't start is not fatal: the message is printed and the SQLite rows still
    // reach the table.
    if (postgres) {
        const auto clusterDir = folder / "pg-cluster";
        const pid_t started = Spawn({"/usr/bin/env", "TORVANE_PG_FSYNC=on", TORVANE_PG_CLUSTER_SCRIPT, "start",
                                     clusterDir.string()},
                                    folder / "cluster.log");
        if (Wait(started) != 0 || ReadAll(clusterDir / "url").empty()) {
            std::fprintf(stderr, "records_bench: no PostgreSQL cluster (%s); SQLite only\n",
                         ReadAll(folder / "cluster.log").c_str());
        } else {
            std::string database = ReadAll(clusterDir / "url");
            // Drops trailing newlines, so that the database name can be appended directly.
            database.erase(database.find_last_not_of("\n") + 1);
            // The throwaway cluster's own database; the storage makes its tables there.
            const std::string records = database + "/postgres";
            {
                tv::PostgresRecordStorage storage(records, 16);
                Load(storage);
            }
            // The database is kept across the process counts, so the count is also passed as the
            // round, which makes each round's write times start below the earlier ones.
            for (int processes = 1; processes <= maxProcesses; ++processes) {
                std::vector<Server> servers;
                for (int p = 0; p < processes; ++p) {
                    const auto data = folder / ("pg" + std::to_string(p));
                    // Further servers get copies of the first server's key files, because the
                    // writers sign in only once, at the first server, and their tokens are then
                    // sent to all of them. The copy has to be there before the server starts. The
                    // first server already ran alone in the round with one process, so its folder
                    // exists by now.
                    if (p > 0 && !fs::exists(data / "token.key")) {
                        fs::create_directories(data);
                        for (const char* name : {"token.key", "ticket.key"}) fs::copy_file(folder / "pg0" / name, data / name);
                    }
                    servers.push_back(StartServer(data, {"--storage", records, "--connections", std::to_string(threads)}, threads));
                    if (servers.back().port < 0) {
                        std::fprintf(stderr, "records_bench: PostgreSQL server did not start: %s\n",
                                     ReadAll(servers.back().log).c_str());
                        return 1;
                    }
                }
                if (processes == 1 && !SignInWriters(servers[0].port, folder / "writers.txt")) {
                    std::fprintf(stderr, "records_bench: sign-in failed\n");
                    return 1;
                }
                const std::string setup = "postgres x" + std::to_string(processes);
                for (const auto& phase : phases) rows.push_back({setup, phase, Measure(self, phase, servers, seconds, clients, processes, folder)});
                // The servers are stopped before the next round, which starts its own on the same
                // folders.
                for (auto& server : servers) StopServer(server);
            }
            const pid_t stopped = Spawn({TORVANE_PG_CLUSTER_SCRIPT, "stop", clusterDir.string()}, folder / "cluster-stop.log");
            Wait(stopped);
        }
    }
    Print(rows);
    std::error_code error;
    // The error code form doesn't throw, so a failed cleanup can't spoil a finished run.
    fs::remove_all(folder, error);
    return 0;
}
