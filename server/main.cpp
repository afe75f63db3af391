// torvane-server: the online side of the game. `records` serves the records tree over
// HTTP; `rooms` the online rooms over ENet; `keygen` writes the server's secret keys.

#include "platform/core/Log.h"
#include "server/records/OpenRecordStorage.h"
#include "server/records/RecordsOptions.h"
#include "server/records/RecordsServer.h"
#include "server/records/ServerKeys.h"
#include "server/records/PostgresRecordStorage.h"
#include "server/records/StorageCopy.h"
#include "server/rooms/RoomsOptions.h"
#include "server/rooms/RoomsServer.h"
#include "server/rooms/TicketKeyFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <thread>

namespace {

// The first variable that is set and not empty wins: an empty XDG_DATA_HOME counts as unset and
// falls through to HOME. With XDG_DATA_HOME=/var/data the result is /var/data/torvane-server,
// whatever HOME says.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "torvane-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/torvane-server";
    // A relative path, so with neither variable set the data lands under the directory the process
    // was started in, and a start from elsewhere looks for other keys and another database.
    return "torvane-server-data";
}

// Written under another name and renamed, so a reader never sees half a number.
bool WritePortFile(const std::filesystem::path& file, int port) {
    // The suffix goes on the full name (port.txt becomes port.txt.partial), which keeps both names
    // in one folder and so on one file system, where a rename swaps the file in one step.
    const auto partial = std::filesystem::path(file.string() + ".partial");
    {
        // The stream has a scope of its own so that the file is closed before it is renamed. If
        // the open fails, the stream is already in a failed state and the flush check below
        // returns false.
        std::ofstream out(partial, std::ios::trunc);
        out << port << "\n";
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

// Runs the records service until a signal or a socket failure ends it. Returns 2 when the storage
// location or the address to bind is refused, 1 when the keys, the storage or the port file fail,
// and 0 once Serve has returned, whichever way that came about.
int RunRecords(const tv::RecordsOptions& given) {
    tv::RecordsOptions options = given;
    // Filled in first because both the keys and the default database path are taken from it:
    // --data-dir /srv/tv without --storage gives sqlite:/srv/tv/records.db.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    const std::string storageSpec = options.storage.empty() ? "sqlite:" + (options.dataDir / "records.db").string()
                                                            : options.storage;
    // Only the form is checked here, ahead of LoadOrCreate, so a mistyped --storage ends the run
    // before any key is loaded or made.
    if (auto problem = tv::StorageLocationProblem(storageSpec)) {
        tv::Log::error(*problem);
        return 2;
    }

    // SIGTERM and SIGINT are taken by one watcher thread; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before anything that may start a thread, since a new thread inherits this mask;
    // one started earlier could take the signal with its default action and end the process at
    // once. sigwait also needs the signals blocked. One that arrives during start-up stays pending
    // until the watcher asks for it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string problem;
    const auto keys = tv::ServerKeys::LoadOrCreate(options.dataDir, problem);
    if (!keys) {
        tv::Log::error("records: " + problem);
        return 1;
    }
    std::unique_ptr<tv::RecordStorage> storage;
    try {
        // --connections is held to 1..256 by its range check, so the cast cannot wrap. Only a
        // PostgreSQL location uses the number.
        storage = tv::OpenRecordStorage(storageSpec, static_cast<std::size_t>(options.connections));
    } catch (const std::exception& error) {
        tv::Log::error(std::string("records: ") + error.what());
        return 1;
    }

    tv::RecordsServer server(options, *storage, *keys);
    const int port = server.Bind(problem);
    if (port < 0) {
        tv::Log::error("records: " + problem);
        return 2;
    }
    // With port 0 in --listen the number exists only after Bind, so the file is written here,
    // before Serve takes over this thread.
    if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
        tv::Log::error("records: cannot write --port-file " + options.portFile.string());
        return 1;
    }
    tv::Log::info(std::string("records: serving ") + (server.Tls() ? "HTTPS" : "HTTP") + " on port " +
                  std::to_string(port));

    // The lambda refers to stopSignals and server in this stack frame, which is why the thread is
    // joined before the function returns. It calls Stop from its own thread while this one sits in
    // Serve.
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        tv::Log::info("records: stopping on signal " + std::to_string(signal));
        server.Stop();
    });
    server.Serve();
    // Serve() also returns if the socket fails; wake the watcher so it can be joined.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    // Closed once Serve has returned and the watcher is joined. server was given *storage and is
    // still in scope, so no call to it may follow.
    storage.reset();
    tv::Log::info("records: stopped");
    return 0;
}

// Takes the same course as RunRecords, signals included, but needs no storage and only reads the
// ticket key: if ReadTicketKey reports a problem the run ends with 1, and no key is made here.
int RunRooms(const tv::RoomsOptions& given) {
    tv::RoomsOptions options = given;
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    const auto keyFile = options.ticketKey.empty() ? options.dataDir / "ticket.key" : options.ticketKey;
    tv::RoomTicket::Key key{};
    if (auto problem = tv::ReadTicketKey(keyFile, key)) {
        tv::Log::error("rooms: " + *problem);
        return 1;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tv::RoomsServer server(options, key);
    std::string problem;
    const int port = server.Bind(problem);
    if (port < 0) {
        tv::Log::error("rooms: " + problem);
        return 2;
    }
    if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
        tv::Log::error("rooms: cannot write --port-file " + options.portFile.string());
        return 1;
    }
    tv::Log::info("rooms: serving UDP on port " + std::to_string(port));
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        tv::Log::info("rooms: stopping on signal " + std::to_string(signal));
        server.Stop();
    });
    server.Serve();
    // Serve() also returns if the socket fails; wake the watcher so it can be joined.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    tv::Log::info("rooms: stopped");
    return 0;
}

// The move of a tree: from an SQLite file into any storage (PostgreSQL, or another file).
int RunCopy(const std::string& from, const std::string& to, int connections) {
    constexpr std::string_view kSqlite = "sqlite:";
    // rfind with position 0 tests for a prefix, and the size test refuses a bare sqlite: with no
    // path after it. The value is redacted in the message because a PostgreSQL URL with a password
    // can end up in --from when the two flags are swapped.
    if (from.rfind(kSqlite, 0) != 0 || from.size() == kSqlite.size()) {
        tv::Log::error("copy: --from " + tv::RedactedDatabaseUrl(from) + ": expected sqlite:PATH");
        return 2;
    }
    if (auto problem = tv::StorageLocationProblem(to)) {
        tv::Log::error("copy: --to: " + *problem);
        return 2;
    }
    try {
        // The target is opened before the source is read, so a new PostgreSQL database gets its
        // tables, or an SQLite path its folder, even if the copy then fails.
        const auto target = tv::OpenRecordStorage(to, static_cast<std::size_t>(connections));
        const auto counts = tv::CopySqliteRecords(from.substr(kSqlite.size()), *target);
        tv::Log::info("copy: " + std::to_string(counts.raceRecords) + " race records, " +
                      std::to_string(counts.players) + " players, " + std::to_string(counts.users) + " users into " +
                      tv::RedactedDatabaseUrl(to));
        if (counts.playersKept > 0) {
            tv::Log::warning("copy: " + std::to_string(counts.playersKept) +
                             " players were already there with another secret; the target's secrets are kept");
        }
    } catch (const std::exception& error) {
        tv::Log::error(std::string("copy: ") + error.what());
        return 1;
    }
    return 0;
}

// CLI11 reads a subcommand's config file only in a section of the main command's file, so
// the records config (flat keys named like the flags) is read here: its values are put in
// front of the command line's own, where a flag given again overrides them.
std::optional<std::string> InsertConfigValues(CLI::App& records, std::vector<std::string>& args) {
    // When the subcommand's name is not among the arguments nothing is inserted, so main can call
    // this for each command that has a config.
    const auto command = std::find(args.begin(), args.end(), records.get_name());
    if (command == args.end()) return std::nullopt;
    std::string file;
    for (auto it = command + 1; it != args.end(); ++it) {
        // Both spellings count, --config FILE and --config=FILE (nine characters before the path),
        // and the last one wins, as TakeLast does for the other flags. A --config at the very end
        // has no value and is left for the parser to report.
        if (*it == "--config" && it + 1 != args.end()) file = *(it + 1);
        else if (it->rfind("--config=", 0) == 0) file = it->substr(9);
    }
    if (file.empty()) return std::nullopt;
    std::vector<CLI::ConfigItem> items;
    try {
        items = CLI::ConfigTOML().from_file(file);
    } catch (const CLI::Error& error) {
        return "--config " + file + ": " + error.what();
    }
    std::vector<std::string> values;
    for (const auto& item : items) {
        if (item.name == "++" || item.name == "--") continue; // section markers
        // Keys inside a section, unknown keys and config itself are refused, so a typing error
        // cannot pass unnoticed and a config file cannot name a second one.
        if (!item.parents.empty() || item.name == "config" || !records.get_option_no_throw("--" + item.name))
            return "--config " + file + ": unknown key \"" + item.fullname() + "\"";
        // Each value becomes one --name=value word, so a value that starts with a dash is not
        // taken for a flag. A list gives one word per item, of which TakeLast keeps the last.
        for (const auto& input : item.inputs) values.push_back("--" + item.name + "=" + input);
    }
    // With threads = 8 in the file, "records --config f --threads 4" becomes "records --threads=8
    // --config f --threads 4", and the later 4 wins.
    args.insert(std::find(args.begin(), args.end(), records.get_name()) + 1, values.begin(), values.end());
    return std::nullopt;
}

} // namespace

// Declares the commands, merges config files into the arguments, parses them, then runs the one
// command chosen. Exit code 2 covers refused arguments, config values and addresses, 1 a failure
// while running.
int main(int argc, char** argv) {
    CLI::App app{"torvane-server: the records service and the online rooms"};
    app.require_subcommand(1);

    tv::RecordsOptions records;
    CLI::App* recordsCommand = app.add_subcommand("records", "serve the records tree over HTTP");
    // The config's values go in ahead of the command line's, and the last value given wins.
    recordsCommand->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Filled by the parser but not read afterwards: the file has been merged into args by then.
    // The option is declared so that the parser accepts --config and lists it in the help.
    std::string configFile;
    recordsCommand->add_option("--config", configFile, "config file (TOML or INI); its keys are the flag names, flags win");
    recordsCommand->add_option("--listen", records.listen, "host:port (off loopback only with TLS; port 0 picks one)")
        ->capture_default_str();
    recordsCommand->add_option("--data-dir", records.dataDir, "keys and the default SQLite file");
    recordsCommand->add_option("--storage", records.storage,
                               "sqlite:PATH (default <data-dir>/records.db) or postgresql://USER@HOST:PORT/DB");
    recordsCommand->add_option("--connections", records.connections, "PostgreSQL connections of this process")
        ->check(CLI::Range(1, 256))->capture_default_str();
    recordsCommand->add_option("--tls-cert", records.tlsCert, "PEM certificate chain: serve HTTPS (needed off loopback)");
    recordsCommand->add_option("--tls-key", records.tlsKey, "PEM private key of --tls-cert");
    recordsCommand->add_option("--port-file", records.portFile, "write the bound port here");
    recordsCommand->add_option("--races", records.races, "races 1..N take records")
        ->check(CLI::Range(1, 1000))->capture_default_str();
    recordsCommand->add_option("--write-burst", records.writeBurst, "writes per player at once")
        ->check(CLI::PositiveNumber)->capture_default_str();
    recordsCommand->add_option("--write-rate", records.writeRate, "writes per player per second after that")
        ->check(CLI::NonNegativeNumber)->capture_default_str();
    recordsCommand->add_option("--read-burst", records.readBurst, "reads per address at once")
        ->check(CLI::PositiveNumber)->capture_default_str();
    recordsCommand->add_option("--read-rate", records.readRate, "reads per address per second after that")
        ->check(CLI::NonNegativeNumber)->capture_default_str();
    recordsCommand->add_option("--register-burst", records.registerBurst, "registrations per address at once")
        ->check(CLI::PositiveNumber)->capture_default_str();
    recordsCommand->add_option("--register-per-hour", records.registerPerHour,
                               "registrations per address per hour after that")
        ->check(CLI::NonNegativeNumber)->capture_default_str();
    recordsCommand->add_option("--threads", records.threads, "request threads")
        ->check(CLI::Range(1, 256))->capture_default_str();
    recordsCommand->add_option("--max-body-bytes", records.maxBodyBytes, "longest request body (413 above)")
        ->check(CLI::Range(64, 1024))->capture_default_str();
    recordsCommand->add_option("--max-path-bytes", records.maxPathBytes, "longest request path (413 above)")
        ->check(CLI::Range(64, 8192))->capture_default_str();

    tv::RoomsOptions rooms;
    CLI::App* roomsCommand = app.add_subcommand("rooms", "serve the online rooms over ENet (UDP)");
    // Set before the options are added, because CLI11 copies these defaults into an option when it
    // is created.
    roomsCommand->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string roomsConfig;
    roomsCommand->add_option("--config", roomsConfig, "config file (TOML or INI); its keys are the flag names, flags win");
    roomsCommand->add_option("--listen", rooms.listen, "IPv4 host:port (port 0 picks one)")->capture_default_str();
    roomsCommand->add_option("--data-dir", rooms.dataDir, "holds ticket.key (as keygen or the records server wrote it)");
    roomsCommand->add_option("--ticket-key", rooms.ticketKey, "the ticket key file shared with the records server");
    roomsCommand->add_option("--port-file", rooms.portFile, "write the bound port here");
    roomsCommand->add_option("--max-online", rooms.maxOnline, "players in rooms at most")
        ->check(CLI::Range(1, 100000))->capture_default_str();
    roomsCommand->add_option("--room-size", rooms.roomSize, "seats per room at most")
        ->check(CLI::Range(1, 20))->capture_default_str();
    // The bounds are written as doubles so that the check reads the text as one, and 2.5 seconds
    // passes.
    roomsCommand->add_option("--peer-timeout", rooms.peerTimeout, "seconds of silence before a player is dropped")
        ->check(CLI::Range(1.0, 120.0))->capture_default_str();
    roomsCommand->add_option("--random-room-size", rooms.randomRoomSize, "seats of a room made by random matching")
        ->check(CLI::Range(1, 20))->capture_default_str();
    // Caps on one player's or one address's input (docs/rooms.md).
    roomsCommand->add_option("--max-packet-bytes", rooms.maxPacketBytes, "bytes of one message")
        ->check(CLI::Range(64, 65535))->capture_default_str();
    roomsCommand->add_option("--max-string-bytes", rooms.maxStringBytes, "bytes of one string")
        ->check(CLI::Range(1, 1024))->capture_default_str();
    roomsCommand->add_option("--max-array-items", rooms.maxArrayItems, "items of one array in an update")
        ->check(CLI::Range(0, 256))->capture_default_str();
    roomsCommand->add_option("--updates-per-view", rooms.updatesPerView, "updates a second of one object")
        ->check(CLI::Range(1.0, 1000.0))->capture_default_str();
    roomsCommand->add_option("--packets-per-peer", rooms.packetsPerPeer, "messages a second of one player")
        ->check(CLI::Range(1.0, 10000.0))->capture_default_str();
    roomsCommand->add_option("--room-ops-per-second", rooms.roomOpsPerSecond,
                             "creates, joins and random joins a second of one player")
        ->check(CLI::Range(0.1, 1000.0))->capture_default_str();
    roomsCommand->add_option("--failed-joins-per-minute", rooms.failedJoinsPerMinute,
                             "wrong or full room codes a minute of one address")
        ->check(CLI::Range(1.0, 10000.0))->capture_default_str();
    roomsCommand->add_option("--flood-factor", rooms.floodFactor, "this many times a rate cap ...")
        ->check(CLI::Range(1.0, 100.0))->capture_default_str();
    roomsCommand->add_option("--flood-seconds", rooms.floodSeconds, "... for this many seconds disconnects")
        ->check(CLI::Range(1, 60))->capture_default_str();
    roomsCommand->add_option("--peers-per-address", rooms.peersPerAddress, "links at once from one IP address")
        ->check(CLI::Range(1, 10000))->capture_default_str();
    roomsCommand->add_option("--stats-every", rooms.statsEvery,
                             "seconds between load lines (links, players, updates, residence p50/p99); 0: none")
        ->check(CLI::Range(0.0, 3600.0))->capture_default_str();
    roomsCommand->add_option("--first-message-within", rooms.firstMessageWithin,
                             "seconds a new link has to answer the challenge")
        ->check(CLI::Range(0.5, 60.0))->capture_default_str();

    std::filesystem::path keyFolder;
    CLI::App* keygenCommand = app.add_subcommand("keygen", "write token.key and ticket.key (mode 0600)");
    keygenCommand->add_option("--out", keyFolder, "folder for the key files")->required();

    std::string copyFrom;
    std::string copyTo;
    int copyConnections = 4;
    CLI::App* copyCommand =
        app.add_subcommand("copy", "copy the records tree of an SQLite file into another storage (the move to PostgreSQL)");
    copyCommand->add_option("--from", copyFrom, "sqlite:PATH (only read)")->required();
    copyCommand->add_option("--to", copyTo, "postgresql://… (or sqlite:PATH)")->required();
    copyCommand->add_option("--connections", copyConnections, "PostgreSQL connections")
        ->check(CLI::Range(1, 256))->capture_default_str();

    std::vector<std::string> args(argv + 1, argv + argc);
    for (CLI::App* command : {recordsCommand, roomsCommand}) {
        // Runs before the parse, so the file's values go through the same conversions and range
        // checks as flags.
        if (auto bad = InsertConfigValues(*command, args)) {
            tv::Log::error(*bad);
            return 2;
        }
    }
    std::reverse(args.begin(), args.end()); // CLI11 takes the arguments as a reversed vector
    try {
        app.parse(args);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the error. --help arrives as an exception too, with code 0;
        // the library's other codes are folded into 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    if (*keygenCommand) {
        if (auto bad = tv::ServerKeys::Generate(keyFolder)) {
            tv::Log::error("keygen: " + *bad);
            return 1;
        }
        tv::Log::info("keygen: wrote " + (keyFolder / "token.key").string() + " and ticket.key");
        return 0;
    }
    if (*copyCommand) return RunCopy(copyFrom, copyTo, copyConnections);
    if (*roomsCommand) return RunRooms(rooms);
    // Only records is left here, since require_subcommand(1) lets the parse succeed with exactly
    // one command.
    return RunRecords(records);
}
