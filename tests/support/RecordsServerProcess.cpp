/*
 * Runs the server binary as a child process and talks to it over HTTP. Both the class and the free
 * run and spawn functions start children through one helper, which sends their output to a log
 * file, and they collect exit codes through one wait. A started server picks its own port and
 * writes it to a file, which is polled until it has text or the child ends. The HTTP helpers build
 * on each other: an id is made, registered for a secret, traded for a token, and that token then
 * goes with a PUT.
 */
#include "support/RecordsServerProcess.h"

#include "platform/db/Base64Url.h"
#include "support/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace tv::testing {

namespace {

// The limits a test never meets, so only the test of the defaults sees 429.
constexpr const char* kRaisedLimits =
    "write-burst = 1000000\nwrite-rate = 1000000\nread-burst = 1000000\nread-rate = 1000000\n"
    "register-burst = 1000000\nregister-per-hour = 1000000\n";

// A file that is absent or cannot be opened gives an empty string, which WaitForPortFile relies on
// to mean "not written yet".
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Spawn(const std::vector<std::string>& args, const std::filesystem::path& logFile,
          const char* binary = TORVANE_SERVER_BIN) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnWithOutput(argv, logFile, true);
}

int WaitExit(int pid) { return WaitForExit(pid); }

} // namespace

RecordsServerProcess::RecordsServerProcess(Settings settings) : settings_(std::move(settings)) {
    std::filesystem::create_directories(settings_.dataDir);
    logFile_ = settings_.dataDir / "server.log";
    const auto portFile = settings_.dataDir / "port";
    // A reused data folder may still hold the last run's port file. WaitForPortFile accepts the
    // first text it finds, so a leftover would give the old port.
    std::filesystem::remove(portFile);
    std::vector<std::string> args{"records", "--listen", "127.0.0.1:0", "--port-file", portFile.string(),
                                  "--data-dir", settings_.dataDir.string()};
    if (settings_.raisedLimits) {
        const auto config = settings_.dataDir / "limits.toml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server is spawned and reads it.
        std::ofstream(config) << kRaisedLimits;
        args.insert(args.end(), {"--config", config.string()});
    }
    args.insert(args.end(), settings_.extraArgs.begin(), settings_.extraArgs.end());
    pid_ = Spawn(args, logFile_);
    // pid_ goes in by reference. If the child ends early it becomes -1, so the destructor signals
    // nothing. On a timeout pid_ stays positive and port_ is -1, so Started() is false but the
    // child is still stopped.
    if (pid_ > 0) port_ = WaitForPortFile(pid_, portFile);
}

RecordsServerProcess::~RecordsServerProcess() {
    if (pid_ > 0) Stop(SIGTERM);
}

httplib::Client RecordsServerProcess::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

int RecordsServerProcess::Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    const int code = WaitExit(pid_);
    // The wait has reaped the child and the system may reuse its PID, so it is forgotten here. A
    // second Stop returns -1, while Output() still works because logFile_ is kept.
    pid_ = -1;
    port_ = -1;
    return code;
}

std::string RecordsServerProcess::Output() const { return ReadAll(logFile_); }

int RecordsServerProcess::RunToExit(const std::vector<std::string>& args, std::string& output) {
    return RunProgram(TORVANE_SERVER_BIN, args, output);
}

int RunProgram(const char* binary, const std::vector<std::string>& args, std::string& output) {
    // The name depends only on this process's PID, so calls within one process must not overlap.
    // The file is removed first because children append to it, and earlier text would end up in
    // `output`.
    const auto logFile = std::filesystem::temp_directory_path() /
                         ("torvane-run-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(logFile);
    const int pid = Spawn(args, logFile, binary);
    const int code = pid > 0 ? WaitExit(pid) : -1;
    output = ReadAll(logFile);
    std::filesystem::remove(logFile);
    return code;
}

int SpawnProgram(const char* binary, const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    return Spawn(args, logFile, binary);
}

int WaitProgram(int pid) { return WaitExit(pid); }

int WaitForPortFile(int& pid, const std::filesystem::path& portFile) {
    // Bounded wait for start-up (a slow machine just waits longer; nothing is timed).
    for (int i = 0; pid > 0 && i < 400; ++i) {
        // The file is read before the child is checked, so a port already written is returned even
        // if the child has just ended. With 400 rounds of 25 ms the wait gives up after about 10
        // s.
        const std::string text = ReadAll(portFile);
        if (!text.empty()) return std::stoi(text);
        int status = 0;
        // With WNOHANG the call gives 0 while the child runs and its PID once it has been reaped.
        // After that the PID must not be waited for or signalled again.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
}

std::string NewPlayerId() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string bytes(16, '\0');
    // Each draw keeps its low 8 bits. 16 bytes are 128 bits, and at 6 bits a character that takes
    // 22 characters without padding.
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return EncodeBase64Url(bytes);
}

// A refused step does not stop the sequence: without a secret the token request is still sent with
// an empty one. Callers see a failure as an empty `token`.
SignedInPlayer SignIn(httplib::Client& client, const std::string& name) {
    SignedInPlayer player;
    player.id = NewPlayerId();
    const nlohmann::json registration = {{"id", player.id}, {"name", name}};
    if (auto reply = client.Post("/auth/register", registration.dump(), "application/json");
        reply && reply->status == 200) {
        player.secret = nlohmann::json::parse(reply->body)["secret"];
    }
    const nlohmann::json login = {{"id", player.id}, {"secret", player.secret}};
    if (auto reply = client.Post("/auth/token", login.dump(), "application/json"); reply && reply->status == 200) {
        player.token = nlohmann::json::parse(reply->body)["token"];
    }
    return player;
}

std::string RaceBody(const std::string& id, const std::string& name, const std::string& time,
                     const std::string& place) {
    // The ordered type keeps the order of insertion. A plain json object would sort its keys and
    // put Place before Time.
    nlohmann::ordered_json body;
    body["ID"] = id;
    body["Name"] = name;
    body["Time"] = time;
    body["Place"] = place;
    return body.dump();
}

httplib::Result PutRace(httplib::Client& client, const std::string& token, const std::string& race,
                        const std::string& key, const std::string& body) {
    httplib::Headers headers;
    // An empty token leaves the header out altogether, which lets a test send an unauthenticated
    // request.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return client.Put(("/RaceTimers%201/" + race + "/" + key + ".json").c_str(), headers, body, "application/json");
}

} // namespace tv::testing
