/*
 * Fetches a rooms-server ticket from the records server in at most two tries. The first uses
 * whatever token the source holds; a 401 leads to a second with a renewed one. Every other failure
 * ends the request at once, and `problem` is written only on failure.
 */
#include "platform/services/RoomTicketRequest.h"

#include "platform/db/Base64Url.h"
#include "platform/db/JsonBody.h"

#include <httplib.h>

namespace tv {

std::optional<RoomTicketReply> RequestRoomTicket(const RecordsEndpoint& server, TokenSource& tokens,
                                                 std::string& problem) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // False on the first try, true on the second, which makes the source replace the token
        // just refused.
        const auto token = tokens.Token(attempt > 0);
        if (!token) {
            problem = "not signed in to " + server.Server();
            return std::nullopt;
        }
        httplib::Client client = server.Client(3, 5);
        const httplib::Headers headers{{"Authorization", "Bearer " + *token}};
        const auto result = client.Post("/auth/room-ticket", headers, "", "application/json");
        if (!result) {
            problem = server.Server() + " cannot be reached";
            return std::nullopt;
        }
        // Only the first 401 loops; a second falls through to the next check and is reported with
        // its status.
        if (result->status == 401 && attempt == 0) continue;
        if (result->status != 200) {
            problem = "the records server refused a room ticket (status " + std::to_string(result->status) + ")";
            return std::nullopt;
        }
        std::string bodyProblem;
        const auto body = ParseJsonBody(result->body, "room ticket reply", 16 * 1024, &bodyProblem);
        // The types are checked here because get<std::string>() below throws on anything but a
        // string.
        if (!body || !body->is_object() || !body->contains("ticket") || !body->contains("key") ||
            !(*body)["ticket"].is_string() || !(*body)["key"].is_string()) {
            problem = "a room ticket reply without \"ticket\" and \"key\"" + (bodyProblem.empty() ? "" : ": " + bodyProblem);
            return std::nullopt;
        }
        const auto ticket = DecodeBase64Url((*body)["ticket"].get<std::string>());
        const auto key = DecodeBase64Url((*body)["key"].get<std::string>());
        // A 32-byte key is 43 base64url characters without padding; the ticket's length is not
        // checked.
        if (!ticket || !key || key->size() != 32) {
            problem = "a room ticket reply whose \"ticket\" or \"key\" is not base64url (a 32-byte key)";
            return std::nullopt;
        }
        return RoomTicketReply{{ticket->begin(), ticket->end()}, {key->begin(), key->end()}};
    }
    problem = "the records server refused the player's token";
    return std::nullopt;
}

} // namespace tv
