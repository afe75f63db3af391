#pragma once

#include <string>

namespace httplib {
class Client;
}

namespace tv {

/// Where the game's records requests go and whom it trusts there. Every client made here
/// checks the server's certificate and name over HTTPS; with an authority file only that
/// file's certificates are trusted, without one the system's (OpenSSL's defaults, which
/// honour SSL_CERT_FILE).
class RecordsEndpoint {
public:
    /// `server`: base address, "http://127.0.0.1:8780" or "https://HOST:PORT".
    /// `authorityFile`: PEM certificates of the authorities to trust; empty for the system's.
    explicit RecordsEndpoint(std::string server, std::string authorityFile = {});

    const std::string& Server() const { return server_; }
    /// A client for one request; timeouts in seconds (1..60).
    httplib::Client Client(int connectSeconds, int readSeconds) const;

    /// Empty when `file` can be read and holds a PEM certificate, else what is wrong, naming it.
    static std::string AuthorityProblem(const std::string& file);

private:
    std::string server_;
    std::string authorityFile_;
};

} // namespace tv
