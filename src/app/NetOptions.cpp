/*
 * Turns the online flags into a menu script and a room session. After parsing, Check looks at the
 * flags together, ApplyToRun writes the clicks that --online stands for, and Attach adds the
 * session and, if a file was asked for, the report module. The scripted clicks only work the menu;
 * the session that Attach adds holds the server address and the ticket source.
 */
#include "app/NetOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "app/AppOptions.h"
#include "app/NetReport.h"
#include "app/RecordsOptions.h"
#include "app/UiScriptOptions.h"
#include "platform/core/Engine.h"
#include "platform/db/RecordsEndpoint.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/services/RoomTicketRequest.h"

namespace tv {

namespace {

constexpr std::string_view kJoin = "join=";

// Cuts at the last colon, so "a:b:80" gives host "a:b" and port 80. At most five digits reach
// stoi, which therefore cannot overflow; 99999 passes that test and fails the range test at the
// end. The outputs may have been written even when the result is false.
bool SplitAddress(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    return port > 0 && port < 65536;
}

// One to eight digits. ApplyToRun presses one keypad button per character, so nothing but digits
// may pass.
bool IsCode(std::string_view code) {
    return !code.empty() && code.size() <= 8 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

void NetOptions::Register(CLI::App& app) {
    // A CLI11 check returns an empty string to accept a value and the error text to refuse it. The
    // split parts are dropped here; Attach splits the address again.
    app.add_option("--server", server, "rooms server for online play, HOST:PORT (UDP)")
        ->check([](const std::string& text) {
            std::string host;
            int port = 0;
            return SplitAddress(text, host, port) ? std::string() : std::string("expected HOST:PORT");
        });
    app.add_option("--region", region, "the region shown as connected to")->capture_default_str();
    app.add_option("--online", online,
                   "random | create | join=CODE: start in the menu and take a random room (after the advert, "
                   "see --ad), create a private room or join one by its code")
        ->check([](const std::string& text) {
            if (text == "create" || text == "random") return std::string();
            if (text.rfind(kJoin, 0) == 0 && IsCode(std::string_view(text).substr(kJoin.size()))) return std::string();
            return std::string("expected create or join=CODE (digits)");
        });
    app.add_option("--code-out", codeOut, "write the room's code to this file once in a room");
    app.add_option("--net-report", netReport,
                   "write the room, the toasts shown and the other players' cars as seen here, at the end (JSON)");
}

std::string NetOptions::Check() const {
    // Only this pairing is refused: --server without --online is fine and leaves the menu to the
    // player.
    if (!online.empty() && server.empty()) return "--online needs --server HOST:PORT";
    return {};
}

void NetOptions::ApplyToRun(AppOptions& app, UiScriptOptions& ui) const {
    // Without --online both the scene and the UI script stay as they were.
    if (online.empty()) return;
    app.scene = "1";
    nlohmann::json steps = nlohmann::json::array();
    // The panel's controls wait until the service is reachable; a minute covers a slow start.
    if (online == "random") {
        // A moment in the menu first, as a player takes, so the advert has loaded; it comes at
        // the first 5 s check, and the room manager does the rest.
        steps.push_back({{"scene", "1"}, {"wait", 2}, {"click", "Canvas/MainPage/ONLINE"}, {"timeout", 60}});
        std::string error;
        if (auto script = UiScript::Parse(steps, "--online " + online, error)) ui.Use(std::move(*script));
        return;
    }
    // After this click, "create" needs only the CREATE button, two steps in all. "join=407" adds
    // the keys 4, 0 and 7 and ends on JOIN, five steps in all.
    steps.push_back({{"scene", "1"}, {"click", "Canvas/MainPage/PRIVATE ROOM"}, {"timeout", 60}});
    std::string last = "Canvas/RoomCodePanel/CREATE";
    if (online.rfind(kJoin, 0) == 0) {
        for (char digit : online.substr(kJoin.size()))
            steps.push_back({{"click", std::string("Canvas/RoomCodePanel/Keypad/") + digit}});
        last = "Canvas/RoomCodePanel/JOIN";
    }
    steps.push_back({{"click", last}, {"timeout", 60}});
    std::string error;
    if (auto script = UiScript::Parse(steps, "--online " + online, error)) ui.Use(std::move(*script));
}

// No --server means an offline run: nothing is added and that counts as success, so callers need
// no test of their own.
bool NetOptions::Attach(Engine& engine, const RecordsOptions& records) const {
    if (server.empty()) return true;
    RoomSession::Settings settings;
    if (!SplitAddress(server, settings.host, settings.port)) {
        std::fprintf(stderr, "torvane: --server %s: expected HOST:PORT\n", server.c_str());
        return false;
    }
    settings.region = region;
    if (std::shared_ptr<TokenSource> tokens = records.tokens()) {
        // The ticket callback outlives this function, so it captures the endpoint by value and
        // shares the token source rather than referring to `records`.
        const RecordsEndpoint endpoint(records.server, records.authorityFile);
        settings.ticket = [endpoint, tokens](std::string& problem) -> std::optional<RoomGrant> {
            auto reply = RequestRoomTicket(endpoint, *tokens, problem);
            if (!reply) return std::nullopt;
            RoomGrant grant;
            grant.ticket = std::move(reply->ticket);
            // Needs grant.key to be at least as long as the reply's key, as std::copy does not
            // check the room.
            std::copy(reply->key.begin(), reply->key.end(), grant.key.begin());
            return grant;
        };
    } else {
        // Without a token source the session is still added. The lack shows up only when a ticket
        // is asked for, as the reason given here.
        settings.ticket = [](std::string& problem) -> std::optional<RoomGrant> {
            problem = "room tickets come from the records server: start with --records URL";
            return std::nullopt;
        };
    }
    engine.AddModule(std::make_unique<RoomSession>(std::move(settings)));
    if (!codeOut.empty() || !netReport.empty()) engine.AddModule(std::make_unique<NetReport>(codeOut, netReport));
    return true;
}

} // namespace tv
