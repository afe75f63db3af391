#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tv::testing {

/// The built `torvane-server records` running on 127.0.0.1 on a free port (--port-file),
/// stopped by its PID. Unless told otherwise it gets a config that raises the per-address
/// and per-player limits far above what a test sends.
class RecordsServerProcess {
public:
    struct Settings {
        std::filesystem::path dataDir;
        std::vector<std::string> extraArgs;
        bool raisedLimits = true;
    };

    explicit RecordsServerProcess(Settings settings);
    ~RecordsServerProcess();
    RecordsServerProcess(const RecordsServerProcess&) = delete;
    RecordsServerProcess& operator=(const RecordsServerProcess&) = delete;

    /// True once the port file appeared and the process is alive.
    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    httplib::Client Client() const;

    /// Sends `signal` to the server's PID and waits for it: its exit code, or 128 + signal.
    int Stop(int signal);
    /// What the server wrote to stdout and stderr.
    std::string Output() const;

    /// Runs the server binary with `args` to its end (for starts that must fail).
    static int RunToExit(const std::vector<std::string>& args, std::string& output);

private:
    Settings settings_;
    int pid_ = -1;
    int port_ = -1;
    std::filesystem::path logFile_;
};

/// Starts `binary` with `args`, stdout and stderr appended to `logFile`: its PID, or -1.
int SpawnProgram(const char* binary, const std::vector<std::string>& args, const std::filesystem::path& logFile);
/// Waits for the process `pid`: its exit code, or 128 + the signal that ended it.
int WaitProgram(int pid);
/// Waits (bounded) for a server started as `pid` to write its port into `portFile`: the port,
/// or -1 with `pid` set to -1 when the process ended first.
int WaitForPortFile(int& pid, const std::filesystem::path& portFile);

/// Runs `binary` with `args` to its end: its exit code, and its stdout and stderr in `output`.
int RunProgram(const char* binary, const std::vector<std::string>& args, std::string& output);

/// A player signed in to a test server.
struct SignedInPlayer {
    std::string id;
    std::string secret;
    std::string token;
};

/// A fresh random player id of the server's form (22 base64url characters).
std::string NewPlayerId();
/// Registers a new player and takes a token; ids come from NewPlayerId().
SignedInPlayer SignIn(httplib::Client& client, const std::string& name = "Tester");
/// {"ID":id,"Name":name,"Time":time,"Place":place}
std::string RaceBody(const std::string& id, const std::string& name, const std::string& time,
                     const std::string& place = "1");
/// PUT of `body` at "/RaceTimers%201/<race>/<key>.json" with the bearer token.
httplib::Result PutRace(httplib::Client& client, const std::string& token, const std::string& race,
                        const std::string& key, const std::string& body);

} // namespace tv::testing
