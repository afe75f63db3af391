#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tv {

/// Settings of `torvane-server records`; each is a flag of the same name and a key of the
/// config file. The per-address and per-player limits are the shipped defaults.
struct RecordsOptions {
    std::string listen = "127.0.0.1:8780"; ///< host:port; port 0 picks a free one
    std::filesystem::path dataDir;         ///< keys and the default SQLite file
    std::string storage;                   ///< "sqlite:PATH" or "postgresql://…"; empty: sqlite:<dataDir>/records.db
    int connections = 8;                   ///< PostgreSQL connections per process, 1-256
    std::filesystem::path portFile;        ///< gets the bound port in decimal and a newline
    int races = 10;                        ///< races "1".."races" are writable
    double writeBurst = 10;                ///< writes per player at once
    double writeRate = 1;                  ///< writes per player per second after the burst
    double readBurst = 100;                ///< reads per address at once
    double readRate = 50;                  ///< reads per address per second after the burst
    double registerBurst = 10;             ///< registrations per address at once
    double registerPerHour = 10;           ///< registrations per address per hour after the burst
    int threads = 8;                       ///< request threads
    std::size_t maxBodyBytes = 1024;       ///< longest request body, 64-1024 bytes (413 above)
    std::size_t maxPathBytes = 1024;       ///< longest request path, 64-8192 bytes (413 above)
    std::filesystem::path tlsCert;         ///< PEM certificate chain; with tlsKey the server speaks HTTPS
    std::filesystem::path tlsKey;          ///< PEM private key of tlsCert
};

} // namespace tv
