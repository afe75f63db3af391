/*
 * Turns HTTP requests into calls on the records tree, the player storage and the token and ticket
 * keys, and their results into JSON answers. The constructor sets the limits and routes, Bind
 * checks the settings and takes the port, and Serve then blocks until Stop. A handler passes its
 * request through steps that each write their own error answer and end it: rate limit, parsing,
 * player, then the work itself. Handlers run on several pool threads at once and share the
 * limiters and the storage. Exceptions that escape a handler become a 503 in one place.
 */
#include "server/records/RecordsServer.h"

#include "platform/core/Log.h"
#include "platform/db/Base64Url.h"
#include "platform/db/JsonBody.h"
#include "platform/db/RecordRules.h"
#include "platform/net/RoomTicket.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>

namespace tv {

namespace {

using Json = nlohmann::ordered_json;

// With the charset named, cpp-httplib leaves the answer uncompressed: it would compress
// "application/json" for any client that asks, with brotli at its slowest setting, about 4 ms
// of CPU even for an 11-byte answer, so one request header could make every request costly.
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Wall-clock time, because the times put into tokens and tickets must mean the same in another
// process and after a restart, which the limiters' steady clock does not offer.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Handlers send their answers through here, so the content type that keeps them uncompressed is
// set in one place.
void Send(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    response.set_content(body, kJsonType);
}

void SendError(httplib::Response& response, int status, std::string_view message) {
    Send(response, status, RecordTree::ErrorBody(message));
}

// The path as sent, still percent-encoded, so an escaped slash has not yet become a separator when
// DbPath parses it. Without a '?' find gives npos and substr keeps the whole target. The view
// points into `request` and must not outlive it.
std::string_view PathOf(const httplib::Request& request) {
    std::string_view target = request.target;
    return target.substr(0, target.find('?'));
}

// Keeps an absent parameter apart from an empty one: "?limit=" gives "", no limit at all gives
// nothing, and TreeQuery::Parse gets to see the difference.
std::optional<std::string> Param(const httplib::Request& request, const char* name) {
    if (!request.has_param(name)) return std::nullopt;
    return request.get_param_value(name);
}

// "1 KiB" for whole kibibytes, else "<n> bytes".
std::string SizeText(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB" : std::to_string(bytes) + " bytes";
}

// The string members `names` of a JSON object body, or a 400 naming what is wrong.
std::optional<std::vector<std::string>> StringMembers(const httplib::Request& request,
                                                      std::initializer_list<const char*> names,
                                                      std::size_t maxBytes, httplib::Response& response) {
    std::string problem;
    const auto body = ParseJsonBody(request.body, "body", maxBytes, &problem);
    if (!body) {
        SendError(response, 400, problem);
        return std::nullopt;
    }
    // The size test and the lookups below together rule out extra members: for {"id","name"}, a
    // body that also has "x" has size 3 and stops here. The is_object test has to come first, as
    // an array of two would pass on size alone.
    if (!body->is_object() || body->size() != names.size()) {
        SendError(response, 400, "body: must be an object of exactly the members asked for");
        return std::nullopt;
    }
    // Values are gathered in the order of `names`, not of the body, so callers can take them by
    // index.
    std::vector<std::string> values;
    for (const char* name : names) {
        const auto it = body->find(name);
        if (it == body->end() || !it->is_string()) {
            SendError(response, 400, std::string(name) + ": a string is required");
            return std::nullopt;
        }
        values.push_back(it->get<std::string>());
    }
    return values;
}

// Texts for answers that reach the error handler without a body, such as httplib's own 404 for an
// unmatched route. The 413 text can speak of the body because an overlong path gets its own
// message in the pre-routing handler.
std::string StatusText(int status, std::size_t maxBodyBytes) {
    switch (status) {
    case 400: return "bad request";
    case 401: return "sign-in required";
    case 403: return "forbidden";
    case 404: return "no such endpoint";
    case 405: return "method not allowed";
    case 413: return "body over " + SizeText(maxBodyBytes);
    default: return "request failed";
    }
}

// One path without the other still makes an SSLServer here; Bind turns such a pair down before
// anything is served.
std::unique_ptr<httplib::Server> MakeHttpServer(const RecordsOptions& options) {
    if (options.tlsCert.empty() && options.tlsKey.empty()) return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
}

} // namespace

// The bracketed form is listed because Bind asks before it strips the brackets.
bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// Keeps a copy of the options but a reference to the storage, which must outlive the server. The
// routes capture `this`, so the object has to stay where it was built. The limiter counts per
// second, hence the division: 10 registrations per hour become about 0.0028 tokens per second.
RecordsServer::RecordsServer(const RecordsOptions& options, RecordStorage& storage, const ServerKeys& keys)
    : options_(options), storage_(storage), tree_(storage, options.races), tokens_(keys.TokenKey()),
      ticketKey_(keys.TicketKey()),
      writes_(options.writeBurst, options.writeRate), reads_(options.readBurst, options.readRate),
      registrations_(options.registerBurst, options.registerPerHour / 3600.0),
      http_(MakeHttpServer(options)) {
    auto& http = *http_;
    const int threads = options.threads;
    // httplib calls this when it starts to listen and deletes the pool itself, so a plain new is
    // right here. The count is captured by value.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(options.maxBodyBytes);
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    // An answer goes out as headers then body; with Nagle's algorithm the body waited for the
    // client's delayed ACK, about 40 ms on every answer after the first on a kept-alive connection.
    http.set_tcp_nodelay(true);
    const std::size_t maxPath = options.maxPathBytes;
    // Runs before routing and before the body is read, so an overlong path costs neither a pattern
    // match nor an upload. The query string does not count towards the limit.
    http.set_pre_routing_handler([maxPath](const httplib::Request& request, httplib::Response& response) {
        if (PathOf(request).size() > maxPath) {
            SendError(response, 413, "path over " + SizeText(maxPath));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get(R"(/.*\.json)", [this](const auto& q, auto& r) { HandleGet(q, r); });
    http.Put(R"(/.*\.json)", [this](const auto& q, auto& r) { HandlePut(q, r); });
    http.Post("/auth/register", [this](const auto& q, auto& r) { HandleRegister(q, r); });
    http.Post("/auth/token", [this](const auto& q, auto& r) { HandleToken(q, r); });
    http.Post("/auth/room-ticket", [this](const auto& q, auto& r) { HandleRoomTicket(q, r); });
    // A fixed answer that touches no storage: for load balancers, monitors and the benchmark.
    http.Get("/health", [this](const httplib::Request& request, httplib::Response& response) {
        if (!Limited(reads_, request.remote_addr, response)) Send(response, 200, R"({"ok":true})");
    });
    // Without these routes, another method on a node would end as a 404, as if the path did not
    // exist. The /auth paths do not end in ".json", so the POST pattern leaves them alone.
    const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
        SendError(response, 405, "only GET and PUT on a node");
    };
    http.Post(R"(/.*\.json)", notAllowed);
    http.Delete(R"(/.*\.json)", notAllowed);
    http.Patch(R"(/.*\.json)", notAllowed);
    http.Options(R"(/.*\.json)", notAllowed);
    const std::size_t maxBody = options.maxBodyBytes;
    http.set_error_handler([maxBody](const httplib::Request&, httplib::Response& response) {
        // httplib calls this for handlers' own error answers too; the test for an empty body keeps
        // their more exact message from being replaced.
        if (response.body.empty()) SendError(response, response.status, StatusText(response.status, maxBody));
    });
    http.set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                  std::exception_ptr error) {
        std::string what = "unknown error";
        // Rethrowing is the way to look inside an exception_ptr. The detail goes to the log, while
        // the client gets a fixed text that tells nothing about the database.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::error("records: " + request.method + " " + std::string(PathOf(request)) + ": " + what);
        SendError(response, 503, "storage unavailable");
    });
    // One line per request: method, path and status. The path never holds a token (those
    // travel in the Authorization header only), and headers are not logged.
    http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The cut to 200 characters bounds the line, since a path refused for its length is logged
        // as well.
        Log::info("records: " + request.method + " " + std::string(PathOf(request).substr(0, 200)) + " " +
                  std::to_string(response.status));
    });
}

RecordsServer::~RecordsServer() = default;

// Looking at the certificate alone is enough once Bind has refused a certificate without a key and
// the reverse.
bool RecordsServer::Tls() const { return !options_.tlsCert.empty(); }

// The settings are checked before a socket is opened, so a refused configuration never listens,
// not even briefly. The half-given TLS pair is tested before is_valid, which would also fail for
// it but with a message about loading files.
int RecordsServer::Bind(std::string& problem) {
    if (options_.tlsCert.empty() != options_.tlsKey.empty()) {
        problem = "--tls-cert and --tls-key go together";
        return -1;
    }
    if (!http_->is_valid()) {
        problem = "--tls-cert " + options_.tlsCert.string() + " / --tls-key " + options_.tlsKey.string() +
                  ": cannot load the certificate and its key (PEM files that match)";
        return -1;
    }
    // The last colon, because an IPv6 host has its own: "[::1]:8780" splits into "[::1]" and
    // "8780".
    const std::size_t colon = options_.listen.rfind(':');
    if (colon == std::string::npos) {
        problem = "--listen " + options_.listen + ": expected host:port";
        return -1;
    }
    std::string host = options_.listen.substr(0, colon);
    const std::string portText = options_.listen.substr(colon + 1);
    int port = -1;
    try {
        std::size_t used = 0;
        port = std::stoi(portText, &used);
        // stoi stops at the first character that is not a digit, so "80x" would pass as 80 without
        // this test. Empty or overflowing text throws and ends as -1 too.
        if (used != portText.size()) port = -1;
    } catch (const std::exception&) {
        port = -1;
    }
    if (port < 0 || port > 65535) {
        problem = "--listen " + options_.listen + ": bad port";
        return -1;
    }
    if (!IsLoopbackHost(host) && !Tls()) {
        problem = "--listen " + options_.listen +
                  ": off loopback the server needs --tls-cert and --tls-key (tokens never cross a network in the clear)";
        return -1;
    }
    // The brackets belong to the host:port notation; the bind call wants the bare address, "::1"
    // for "[::1]".
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    // bind_to_any_port returns the port the system picked, or a negative number; bind_to_port
    // returns just success, so the port asked for is handed back instead.
    const int bound = port == 0 ? http_->bind_to_any_port(host)
                                : (http_->bind_to_port(host, port) ? port : -1);
    if (bound < 0) problem = "--listen " + options_.listen + ": cannot bind";
    return bound;
}

// Needs a Bind that returned a port first, and holds the calling thread.
void RecordsServer::Serve() { http_->listen_after_bind(); }

void RecordsServer::Stop() { http_->stop(); }

// True means the 429 is already written and the handler must return at once. A call that lets the
// request through spends a token, so a handler asks once per limiter.
bool RecordsServer::Limited(RateLimiter& limiter, const std::string& key, httplib::Response& response) {
    const int wait = limiter.Take(key);
    if (wait == 0) return false;
    response.set_header("Retry-After", std::to_string(wait));
    SendError(response, 429, "too many requests; retry after " + std::to_string(wait) + " s");
    return true;
}

std::optional<std::string> RecordsServer::Player(const httplib::Request& request,
                                                 httplib::Response& response) const {
    // A missing header means an anonymous request, which may still read. A header that is present
    // but wrong gets a 401 instead of being treated as anonymous, so a client learns that its
    // token has run out.
    if (!request.has_header("Authorization")) return std::string();
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.rfind(kBearer, 0) != 0) {
        SendError(response, 401, "Authorization: Bearer token expected");
        return std::nullopt;
    }
    const auto verdict = tokens_.Verify(std::string_view(header).substr(kBearer.size()), UnixNow());
    switch (verdict.check) {
    case TokenAuthority::Check::Good: return verdict.player;
    case TokenAuthority::Check::Expired: SendError(response, 401, "token expired"); return std::nullopt;
    case TokenAuthority::Check::Forged: break;
    }
    SendError(response, 401, "token not valid");
    return std::nullopt;
}

// The limiter comes first, keyed by address, so malformed requests use up the allowance as well.
void RecordsServer::HandleGet(const httplib::Request& request, httplib::Response& response) {
    if (Limited(reads_, request.remote_addr, response)) return;
    std::string problem;
    const auto path = DbPath::FromUrl(PathOf(request), &problem);
    if (!path) return SendError(response, 400, "path: " + problem);
    const auto query = TreeQuery::Parse(Param(request, "orderBy"), Param(request, "limit"), &problem);
    if (!query) return SendError(response, 400, problem);
    const auto player = Player(request, response);
    if (!player) return;
    // The root path has no keys, so the emptiness test must come before Keys()[0].
    if (player->empty() && !path->Keys().empty() && path->Keys()[0] == RecordTree::kUserRoot)
        return SendError(response, 401, "sign-in required to read a user record");
    const TreeReply reply = tree_.Get(*path, *query, *player);
    Send(response, reply.status, reply.body);
}

// The token is checked before the limiter because the bucket belongs to the player: one player
// writing from two addresses shares one allowance, and a path that does not parse costs none of
// it.
void RecordsServer::HandlePut(const httplib::Request& request, httplib::Response& response) {
    std::string problem;
    const auto path = DbPath::FromUrl(PathOf(request), &problem);
    if (!path) return SendError(response, 400, "path: " + problem);
    const auto player = Player(request, response);
    if (!player) return;
    if (player->empty()) return SendError(response, 401, "sign-in required to write");
    if (Limited(writes_, *player, response)) return;
    const TreeReply reply = tree_.Put(*path, request.body, *player);
    Send(response, reply.status, reply.body);
}

void RecordsServer::HandleRegister(const httplib::Request& request, httplib::Response& response) {
    const auto members = StringMembers(request, {"id", "name"}, options_.maxBodyBytes, response);
    if (!members) return;
    const std::string& id = (*members)[0];
    if (auto bad = RecordRules::PlayerIdProblem(id)) return SendError(response, 400, *bad);
    // Replaces the first four characters of the rule's message with "name", the member the client
    // sent; the message must have at least four.
    if (auto bad = RecordRules::NameProblem((*members)[1])) return SendError(response, 400, "name" + bad->substr(4));
    // Placed after the checks, so a mistyped id or name does not use up one of the few
    // registrations. An id that turns out to be taken does.
    if (Limited(registrations_, request.remote_addr, response)) return;
    std::string secret(32, '\0');
    randombytes_buf(secret.data(), secret.size());
    // The insert itself tells whether the id was free; a lookup beforehand would let two requests
    // for one id both pass it.
    if (!storage_.AddPlayer(id, HashSecret(secret))) {
        sodium_memzero(secret.data(), secret.size());
        return SendError(response, 409, "id: already registered");
    }
    Json body;
    // The one answer that carries the secret, as storage gets just its hash. The encoding has to
    // precede the wipe, which zeroes the bytes it reads.
    body["secret"] = EncodeBase64Url(secret);
    sodium_memzero(secret.data(), secret.size());
    Send(response, 200, body.dump());
}

// Draws on the same per-address bucket as the reads, so sign-in attempts and reads count together.
void RecordsServer::HandleToken(const httplib::Request& request, httplib::Response& response) {
    if (Limited(reads_, request.remote_addr, response)) return;
    const auto members = StringMembers(request, {"id", "secret"}, options_.maxBodyBytes, response);
    if (!members) return;
    const std::string& id = (*members)[0];
    const auto secret = DecodeBase64Url((*members)[1]);
    // A malformed id skips the storage lookup and then counts as unknown. A secret that does not
    // decode is likewise left to the shared answer below.
    const auto stored = RecordRules::PlayerIdProblem(id) ? std::nullopt : storage_.SecretHashOf(id);
    // The same answer for an unknown id and a wrong secret.
    if (!secret || !stored || !SameHash(HashSecret(*secret), *stored))
        return SendError(response, 401, "id or secret not valid");
    Json body;
    body["token"] = tokens_.Issue(id, UnixNow());
    body["expires_in"] = TokenAuthority::kLifetimeSeconds;
    Send(response, 200, body.dump());
}

// A signed-in player's pass into the rooms server: the sealed ticket and its one-off key,
// which the player proves to the rooms server without sending it.
void RecordsServer::HandleRoomTicket(const httplib::Request& request, httplib::Response& response) {
    if (Limited(reads_, request.remote_addr, response)) return;
    const auto player = Player(request, response);
    if (!player) return;
    if (player->empty()) return SendError(response, 401, "a room ticket needs a player token");
    auto ticket = RoomTicket::Make(*player, *player, UnixNow());
    // Sealed under the ticket key, not the token key, so a rooms server can open tickets without
    // being able to issue player tokens.
    const auto sealed = ticket.Seal(ticketKey_);
    Json body;
    body["ticket"] = EncodeBase64Url(std::string(sealed.begin(), sealed.end()));
    body["key"] = EncodeBase64Url(std::string(ticket.oneOffKey.begin(), ticket.oneOffKey.end()));
    body["expires_in"] = RoomTicket::kLifetimeSeconds;
    // After the encoding above, which still needs the key bytes.
    sodium_memzero(ticket.oneOffKey.data(), ticket.oneOffKey.size());
    Send(response, 200, body.dump());
}

} // namespace tv
