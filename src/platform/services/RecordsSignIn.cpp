/*
 * Keeps a bearer token for one records server. Token is the way in: it returns the cached token
 * while that is fresh, otherwise it registers the player if the profile has no secret for this
 * server, then trades id and secret for a new token. One mutex covers the profile, the token and
 * the requests, so a second caller waits and then finds the new token. The profile is this
 * object's own copy: a secret gained here reaches the file, not the caller's copy.
 */
#include "platform/services/RecordsSignIn.h"

#include "platform/core/Log.h"
#include "platform/db/JsonBody.h"

#include <httplib.h>

namespace tv {

namespace {

using Json = nlohmann::json;

// Renewed this long before the server would refuse it.
constexpr std::chrono::seconds kRenewEarly(60);

// Sets `status` to 0 when no HTTP reply came, which callers use to stay quiet while offline. A
// status of 200 can still come with no value, if the body does not parse.
std::optional<Json> PostJson(const RecordsEndpoint& server, const char* path, const Json& body, int& status) {
    httplib::Client client = server.Client(3, 5);
    const auto result = client.Post(path, body.dump(), "application/json");
    if (!result) {
        status = 0;
        return std::nullopt;
    }
    status = result->status;
    std::string problem;
    return ParseJsonBody(result->body, std::string("reply to ") + path, 64 * 1024, &problem);
}

} // namespace

RecordsSignIn::RecordsSignIn(RecordsEndpoint server, PlayerProfile profile)
    : server_(std::move(server)), profile_(std::move(profile)) {}

std::string RecordsSignIn::PlayerId() const {
    std::lock_guard lock(mutex_);
    return profile_.Id();
}

// Runs with the mutex already held by Token, so it must not lock again or call PlayerId, which
// would.
bool RecordsSignIn::Register() {
    Json body;
    body["id"] = profile_.Id();
    body["name"] = profile_.Name().empty() ? std::string("Player") : profile_.Name();
    int status = 0;
    const auto reply = PostJson(server_, "/auth/register", body, status);
    if (status == 200 && reply && reply->contains("secret") && (*reply)["secret"].is_string()) {
        profile_.SetSecret(server_.Server(), (*reply)["secret"].get<std::string>());
        profile_.Save();
        Log::info("records: registered player " + profile_.Id() + " at " + server_.Server());
        return true;
    }
    if (status == 409) {
        Log::error("records: player " + profile_.Id() + " is registered at " + server_.Server() +
                   " but this profile has no secret for it; records stay local");
    } else if (status != 0) {
        Log::error("records: registration refused with status " + std::to_string(status));
    }
    return false;
}

std::optional<std::string> RecordsSignIn::Token(bool renew) {
    std::lock_guard lock(mutex_);
    // Taken before the requests, so time spent waiting on the server shortens the token's reckoned
    // life instead of stretching it.
    const auto now = std::chrono::steady_clock::now();
    if (!renew && !token_.empty() && now < renewAt_) return token_;
    // Dropped first, so a failed renewal cannot leave the refused token for the next call.
    token_.clear();
    if (!profile_.SecretFor(server_.Server()) && !Register()) return std::nullopt;
    Json body;
    body["id"] = profile_.Id();
    body["secret"] = *profile_.SecretFor(server_.Server());
    int status = 0;
    const auto reply = PostJson(server_, "/auth/token", body, status);
    if (status != 200 || !reply || !reply->contains("token") || !(*reply)["token"].is_string()) {
        if (status != 0) Log::error("records: sign-in refused with status " + std::to_string(status));
        return std::nullopt;
    }
    token_ = (*reply)["token"].get<std::string>();
    long long seconds = 3600;
    if (reply->contains("expires_in") && (*reply)["expires_in"].is_number_integer())
        seconds = (*reply)["expires_in"].get<long long>();
    // With 3600 seconds the token is reused for 3540; with 60 or less it is already due, and the
    // next call fetches another.
    renewAt_ = now + std::chrono::seconds(seconds) - kRenewEarly;
    return token_;
}

} // namespace tv
