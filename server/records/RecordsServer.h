#pragma once

#include "platform/db/RecordStorage.h"
#include "platform/db/RecordTree.h"
#include "server/records/RateLimiter.h"
#include "server/records/RecordsOptions.h"
#include "server/records/TokenAuthority.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tv {

/// The records service over HTTP (HTTPS with a certificate): GET and PUT of "/<path>.json" on
/// the records tree, POST /auth/register and /auth/token, GET /health. Tokens travel only in the Authorization header and
/// never reach a log line.
class RecordsServer {
public:
    RecordsServer(const RecordsOptions& options, RecordStorage& storage, const ServerKeys& keys);
    ~RecordsServer();
    RecordsServer(const RecordsServer&) = delete;
    RecordsServer& operator=(const RecordsServer&) = delete;

    /// Binds the listen address; the bound port, or -1 (with `problem`) when it cannot: a
    /// certificate that does not load, or a host off loopback without TLS.
    int Bind(std::string& problem);
    /// True when it speaks HTTPS (--tls-cert and --tls-key given).
    bool Tls() const;
    /// Serves until Stop(); requests under way are finished first.
    void Serve();
    /// Safe from another thread (the signal watcher).
    void Stop();

private:
    void HandleGet(const httplib::Request& request, httplib::Response& response);
    void HandlePut(const httplib::Request& request, httplib::Response& response);
    void HandleRegister(const httplib::Request& request, httplib::Response& response);
    void HandleToken(const httplib::Request& request, httplib::Response& response);
    void HandleRoomTicket(const httplib::Request& request, httplib::Response& response);
    // The signed-in player of the request: "" when it has no token; nothing after writing a
    // 401 into `response` for a forged or expired one.
    std::optional<std::string> Player(const httplib::Request& request, httplib::Response& response) const;
    bool Limited(RateLimiter& limiter, const std::string& key, httplib::Response& response);

    RecordsOptions options_;
    RecordStorage& storage_;
    RecordTree tree_;
    TokenAuthority tokens_;
    ServerKeys::Key ticketKey_; ///< seals room tickets for the rooms server
    RateLimiter writes_;
    RateLimiter reads_;
    RateLimiter registrations_;
    std::unique_ptr<httplib::Server> http_;
};

/// True for 127.0.0.0/8, ::1 and "localhost": the only hosts served without TLS.
bool IsLoopbackHost(const std::string& host);

} // namespace tv
