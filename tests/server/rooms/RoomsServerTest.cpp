// The rooms server as the game meets it: the built binary on loopback, real ENet links.
#include "support/RecordsServerProcess.h"
#include "support/RoomsFixture.h"
#include "support/RoomsServerProcess.h"
#include "support/ScratchFolder.h"

#include "platform/db/Base64Url.h"

#include <nlohmann/json.hpp>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <ctime>
#include <memory>

namespace tv::testing {
namespace {

// One room carried through its whole life by three players. Request gives the server's reply as
// text, either a seat or a reason for refusal, so each line depends on the seats left by the ones
// before it.
TEST_F(RoomsFixture, PrivateRoomsTakeTwoAndRefuseWrongCodesAndTakenNames) {
    Start();
    auto& a = Player("a");
    auto& b = Player("b");
    auto& c = Player("c");
    EXPECT_EQ(Request(a, net::Kind::CreateRoom, "4821"), "joined 4821 seat 0");
    EXPECT_EQ(Request(c, net::Kind::CreateRoom, "4821"), "refused: A game with this name already exists");
    EXPECT_EQ(Request(c, net::Kind::JoinRoom, "1111"), "refused: Game does not exist");
    // Seats are numbered from 0 in the order they are taken: the creator holds 0, so b gets 1 and
    // the room has no seat left for c.
    EXPECT_EQ(Request(b, net::Kind::JoinRoom, "4821"), "joined 4821 seat 1");
    EXPECT_EQ(Request(c, net::Kind::JoinRoom, "4821"), "refused: Game full");
    // Room 4821 is full at this point, yet b hears that it is already in a room: the check on the
    // asking player comes before the check on free seats.
    EXPECT_EQ(Request(b, net::Kind::JoinRoom, "4821"), "refused: Already in a room");

    const auto entered = a.WaitFor(net::Kind::PlayerEntered);
    ASSERT_TRUE(entered);
    EXPECT_EQ(Decode<net::PlayerEvent>(*entered).playerId, "b");
    EXPECT_EQ(Decode<net::PlayerEvent>(*entered).players, 2);

    // The leaver's seat is free again; the room ends with its last player, and its name with it.
    net::Write(b.out, net::Kind::LeaveRoom);
    b.client.Send(b.out, net::kReliable);
    // Waiting until a hears of the leave makes sure the server has handled it. Without that, c's
    // join on another link could overtake it and find the room still full.
    const auto left = a.WaitFor(net::Kind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(Decode<net::PlayerEvent>(*left).players, 1);
    // c takes seat 1, the one b gave up, while a still holds seat 0.
    EXPECT_EQ(Request(c, net::Kind::JoinRoom, "4821"), "joined 4821 seat 1");
    net::Write(a.out, net::Kind::LeaveRoom);
    a.client.Send(a.out, net::kReliable);
    // The leave message encoded in a's writer goes out on c's link as well, so both seats empty
    // and the room ends.
    c.client.Send(a.out, net::kReliable);
    // Messages on two links have no order between them, so c's leave gets time to reach the server
    // before a asks for the name again.
    c.Pump(100);
    EXPECT_EQ(Request(a, net::Kind::CreateRoom, "4821"), "joined 4821 seat 0");
}

// The count covers players in rooms, not open links: it is 0 with three players present, 2 once a
// and b are seated, 1 after b is lost and 0 after a leaves.
TEST_F(RoomsFixture, TheOnlineCountFollowsJoinsLeavesAndLostLinksAndStaysAtTheCap) {
    Start({"--peer-timeout", "1", "--max-online", "2"});
    auto& a = Player("a");
    auto& b = Player("b");
    auto& c = Player("c");
    EXPECT_EQ(LatestCount(c, 0), 0);
    EXPECT_EQ(Request(a, net::Kind::CreateRoom, "1000"), "joined 1000 seat 0");
    EXPECT_EQ(Request(b, net::Kind::JoinRoom, "1000"), "joined 1000 seat 1");
    EXPECT_EQ(LatestCount(c, 2), 2) << server->Output();
    // The name 2000 is free, but a and b already fill the limit of 2, so creating a room is
    // refused just as joining would be.
    EXPECT_EQ(Request(c, net::Kind::CreateRoom, "2000"), "refused: The server is full");
    // b goes silent as a killed game would: after the peer timeout it is out of the count.
    b.silent = true;
    // ENet keeps a link alive only while its host is serviced. The loop therefore pumps a and the
    // other players while it waits, otherwise they could time out along with b. It ends early once
    // a is told that a player left.
    for (int i = 0; i < 500; ++i) {
        a.Pump(10);
        PumpOthers(a);
        if (!a.Seen(net::Kind::PlayerLeft).empty()) break;
    }
    ASSERT_FALSE(a.Seen(net::Kind::PlayerLeft).empty()) << server->Output();
    EXPECT_EQ(LatestCount(c, 1), 1);
    net::Write(a.out, net::Kind::LeaveRoom);
    a.client.Send(a.out, net::kReliable);
    net::Write(a.out, net::Kind::LeaveRoom); // a second leave counts nothing twice
    a.client.Send(a.out, net::kReliable);
    EXPECT_EQ(LatestCount(c, 0), 0);
    // A further stretch of pumping gives a late or repeated count message time to arrive, so the
    // second check shows that 0 holds after the doubled leave.
    for (int i = 0; i < 210; ++i) {
        c.Pump(10);
        PumpOthers(c);
    }
    EXPECT_EQ(LatestCount(c, 0), 0);
}

// Two groups of bad handshakes. The first uses the real client with a wrong ticket or a wrong
// answer, the second a bare ENet peer that can send messages the client would not send at that
// point.
TEST_F(RoomsFixture, HandshakesWithoutAGoodTicketAndAnswerAreSentAwayWithAReason) {
    Start();
    RoomTicket::Key forged{};
    forged.fill(1);
    RoomTicket::Key wrongProof{};
    wrongProof.fill(2);
    // Each case spoils one part and keeps the others good: the sealing key, the issue time, or the
    // key that answers the challenge. A refusal can then be put down to that one part.
    struct Case {
        const char* what;
        const RoomTicket::Key* sealKey;
        std::int64_t issuedAt;
        const RoomTicket::Key* proofKey;
        std::string problem;
    };
    const Case cases[] = {
        {"forged ticket", &forged, Now(), nullptr, "refused: the ticket is not valid"},
        {"expired ticket", &server->TicketKey(), Now() - 120, nullptr, "refused: the ticket has expired"},
        {"wrong answer", &server->TicketKey(), Now(), &wrongProof, "refused: the answer to the challenge is wrong"},
    };
    for (const auto& c : cases) {
        // A new player for each case, since a refused link is closed and keeps its problem text.
        TestPlayer player;
        EXPECT_FALSE(SignInToRooms(player, server->Port(), *c.sealKey, "x", c.issuedAt, c.proofKey)) << c.what;
        // The reason has to reach the client before the link closes; a bare disconnect would leave
        // the player with nothing to show.
        EXPECT_EQ(player.client.Problem(), c.problem) << c.what;
        EXPECT_TRUE(player.client.Disconnected()) << c.what;
    }

    // A raw peer: another first message, then another protocol version.
    ASSERT_EQ(enet_initialize(), 0);
    // The first round sends a join request where the answer to the challenge is due; the second
    // sends an answer that claims protocol version 0.
    for (const bool answerWithOldVersion : {false, true}) {
        // A null address makes a host that only connects outwards. It has room for one peer, and
        // the two zeros leave bandwidth unlimited.
        ENetHost* host = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(server->Port());
        ENetPeer* peer = enet_host_connect(host, &address, net::kChannelCount, 0);
        std::string reason;
        bool gone = false;
        ENetEvent event;
        // Each quiet round waits up to 10 ms, so 500 rounds give the server about five seconds to
        // close the link before the test fails.
        for (int i = 0; i < 500 && !gone; ++i) {
            // The call returns 0 when no event came and a negative value on failure; both simply
            // use up a round.
            if (enet_host_service(host, &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                WireWriter out;
                if (answerWithOldVersion) net::Write(out, net::Answer{0, {1, 2}, {3}});
                else net::Write(out, net::Kind::JoinRoom, net::RoomRequest{"1234", 2});
                // Sent as soon as the link is up, so it is the first message the server gets from
                // this peer. enet_packet_create copies the bytes, which lets the writer go out of
                // scope, and the queued packet then belongs to ENet.
                enet_peer_send(peer, 0, enet_packet_create(out.Data().data(), out.Size(), ENET_PACKET_FLAG_RELIABLE));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                WireReader in({event.packet->data, event.packet->dataLength});
                net::Text text;
                // The kind is read first because other messages, such as the challenge, can arrive
                // too. Only a refusal whose text can be read sets the reason.
                if (net::ReadKind(in) == net::Kind::Refused && net::Read(in, text)) reason = text.text;
                // A received packet belongs to the receiver and leaks unless it is destroyed here.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                gone = true;
            }
        }
        EXPECT_TRUE(gone);
        EXPECT_EQ(reason, answerWithOldVersion ? "protocol version 0, this server speaks 1"
                                               : "expected the answer to the challenge, got a join room message");
        // The host is made anew for each round, and both must be gone before ENet is shut down
        // below.
        enet_host_destroy(host);
    }
    enet_deinitialize();
    const auto log = server->Output();
    EXPECT_NE(log.find("refused: the ticket has expired"), std::string::npos) << log;
}

// The server decides by the link a message came from who may touch an object. Forged messages must
// change nothing for the room and must leave a line in the log that names the sender and the
// field.
TEST_F(RoomsFixture, OnlyTheOwnerUpdatesOrDestroysItsObjectsAndTemplatesAreChecked) {
    Start();
    auto& a = Player("a");
    auto& b = Player("b");
    ASSERT_EQ(Request(a, net::Kind::CreateRoom, "5555"), "joined 5555 seat 0");
    ASSERT_EQ(Request(b, net::Kind::JoinRoom, "5555"), "joined 5555 seat 1");
    // SpawnCar gives the view id of the new object, or -1 when the server makes none, so anything
    // above 0 is a real object.
    const auto view = SpawnCar(a);
    ASSERT_GT(view, 0);
    const auto seenByB = b.WaitFor(net::Kind::Spawned);
    ASSERT_TRUE(seenByB);
    EXPECT_EQ(Decode<net::Spawned>(*seenByB).owner, "a");
    EXPECT_EQ(Decode<net::Spawned>(*seenByB).position, (std::array<float, 3>{1, 2, 3}));

    // b forges an update and a destroy of a's car; then a sends its own.
    SendUpdate(b, view, 0, Payload(66));
    net::Write(b.out, net::Kind::Destroy, net::ViewRef{view});
    b.client.Send(b.out, net::kReliable);
    // Gives the two forged messages time to go out before a sends its own update, as the two links
    // have no common order.
    b.Pump(100);
    SendUpdate(a, view, 0, Payload(42));
    const auto update = b.WaitFor(net::Kind::Update);
    ASSERT_TRUE(update);
    EXPECT_EQ(Decode<net::Update>(*update).owner, "a");
    EXPECT_EQ(Decode<net::Update>(*update).payload, Payload(42));
    // a is the one who would receive b's forged messages, so it is pumped first; an empty list
    // means little before they had time to arrive.
    a.Pump(200);
    EXPECT_TRUE(a.Seen(net::Kind::Update).empty());
    EXPECT_TRUE(a.Seen(net::Kind::Destroyed).empty());

    // Unknown templates make nothing; a fifth object is refused.
    EXPECT_EQ(SpawnCar(b, "Tank"), -1);
    // With the car from above these three boxes bring a to 4 objects, the most a player may own,
    // so the next spawn fails.
    for (int i = 0; i < 3; ++i) EXPECT_GT(SpawnCar(a, "NetBox"), 0);
    EXPECT_EQ(SpawnCar(a, "NetBox"), -1);

    // The owner's destroy goes through to the room.
    net::Write(a.out, net::Kind::Destroy, net::ViewRef{view});
    a.client.Send(a.out, net::kReliable);
    const auto destroyed = b.WaitFor(net::Kind::Destroyed);
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(Decode<net::ViewRef>(*destroyed).viewId, view);

    // The log is read after the replies have come back. The count in brackets is 1 because the
    // forged update is the first message dropped from b.
    const auto log = server->Output();
    EXPECT_NE(log.find("(player b): dropped a update message: field \"view\": view " + std::to_string(view) +
                       " is not this player's (1 dropped)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("dropped a destroy message: field \"view\""), std::string::npos) << log;
    EXPECT_NE(log.find("field \"template\": no template \"Tank\""), std::string::npos) << log;
    EXPECT_NE(log.find("field \"template\": a player owns at most 4 objects"), std::string::npos) << log;
}

// What a joiner receives is the state the server kept for the room: its level, the objects in it
// and, for the object, the newest update rather than the history.
TEST_F(RoomsFixture, ALateJoinerGetsTheLevelTheObjectsAndTheirLastUpdate) {
    Start();
    auto& a = Player("a");
    ASSERT_EQ(Request(a, net::Kind::CreateRoom, "7777"), "joined 7777 seat 0");
    // The level has to be set before the car is spawned, because loading a level removes the
    // sender's objects, as the end of this test shows.
    net::Write(a.out, net::Kind::LoadLevel, net::Count{2});
    a.client.Send(a.out, net::kReliable);
    const auto view = SpawnCar(a);
    SendUpdate(a, view, 0, Payload(1));
    SendUpdate(a, view, 0, Payload(2));
    // Both updates must be with the server before b joins; otherwise b could get one as live
    // traffic instead of the stored state.
    a.Pump(200);

    auto& b = Player("b");
    // Sent by hand rather than through Request, because the level in the reply is needed and
    // Request gives only the seat text.
    net::Write(b.out, net::Kind::JoinRoom, net::RoomRequest{"7777", 2});
    b.client.Send(b.out, net::kReliable);
    const auto joined = b.WaitFor(net::Kind::RoomJoined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(Decode<net::RoomJoined>(*joined).level, 2);
    const auto spawned = b.WaitFor(net::Kind::Spawned);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(Decode<net::Spawned>(*spawned).viewId, view);
    const auto update = b.WaitFor(net::Kind::Update);
    ASSERT_TRUE(update);
    // Payload 2 coming first shows that it replaced payload 1 in the stored state.
    EXPECT_EQ(Decode<net::Update>(*update).payload, Payload(2));

    // a loads its scene again: its objects leave with the old one.
    net::Write(a.out, net::Kind::LoadLevel, net::Count{2});
    a.client.Send(a.out, net::kReliable);
    // The level number is 2 both times, so it is the load itself that removes the objects, not a
    // change of level.
    const auto destroyed = b.WaitFor(net::Kind::Destroyed);
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(Decode<net::ViewRef>(*destroyed).viewId, view);
}

// A sender's time is passed on unchanged when it is plausible; otherwise the receiver gets another
// time close to the receipt.
TEST_F(RoomsFixture, UpdatesCarryTheSendersTimeOnlyWithinTheSecondBeforeReceipt) {
    Start();
    auto& a = Player("a");
    auto& b = Player("b");
    ASSERT_EQ(Request(a, net::Kind::CreateRoom, "3333"), "joined 3333 seat 0");
    ASSERT_EQ(Request(b, net::Kind::JoinRoom, "3333"), "joined 3333 seat 1");
    const auto view = SpawnCar(a);
    b.WaitFor(net::Kind::Spawned);
    // NetworkTime is of use only once the clock is synced with the server, which takes some
    // exchanges while a is pumped.
    for (int i = 0; i < 100 && !a.client.ClockSynced(); ++i) a.Pump(10);
    ASSERT_TRUE(a.client.ClockSynced());

    const double now = a.client.NetworkTime();
    struct Case {
        double sent;
        bool kept;
    };
    // A time 0.05 s old lies within the last second and is kept. One 1000 s ahead, one 30 s old
    // and a negative one fall outside and must be replaced.
    for (const Case c : {Case{now - 0.05, true}, Case{now + 1000, false}, Case{now - 30, false}, Case{-5, false}}) {
        SendUpdate(a, view, c.sent, Payload(7));
        const auto update = b.WaitFor(net::Kind::Update);
        ASSERT_TRUE(update);
        const double stamped = Decode<net::Update>(*update).sentTime;
        if (c.kept) EXPECT_EQ(stamped, c.sent);
        else EXPECT_NE(stamped, c.sent);
        // These bounds hold for kept and replaced times alike. The half second leaves room for a
        // difference between a's estimate of the network time and the server's clock.
        EXPECT_LE(stamped, a.client.NetworkTime() + 0.5);
        EXPECT_GE(stamped, now - 1.0);
    }
}

TEST_F(RoomsFixture, MalformedMessagesAreDroppedNamingThePeerAndTheField) {
    Start();
    auto& a = Player("a");
    WireWriter bad;
    // Values carry their type on the wire, so a float where a string belongs is noticed as a wrong
    // type instead of being read as garbage.
    bad.Int(static_cast<std::int32_t>(net::Kind::CreateRoom));
    bad.Float(4821); // the room's name as a number
    a.client.Send(bad, net::kReliable);
    bad.Clear();
    bad.Int(12345);
    a.client.Send(bad, net::kReliable);
    // Reliable messages on one link are handled in order, so this reply shows that both bad ones
    // were dealt with before the log is read, and that dropping them did not cost a its link.
    EXPECT_EQ(Request(a, net::Kind::CreateRoom, "4821"), "joined 4821 seat 0");
    const auto log = server->Output();
    EXPECT_NE(log.find("(player a): dropped a create room message: field \"room\": expected string, found float"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("(player a): dropped a message: field \"kind\": unknown message kind 12345"), std::string::npos)
        << log;
}

TEST_F(RoomsFixture, StoppingTellsTheClientsAndExitsZero) {
    Start();
    auto& a = Player("a");
    ASSERT_EQ(Request(a, net::Kind::CreateRoom, "9999"), "joined 9999 seat 0");
    // Stop gives the exit code, so the process has ended by the time a is pumped. The farewell
    // must therefore have been sent before the server exited.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    for (int i = 0; i < 500 && a.client.Problem().empty(); ++i) a.Pump(10);
    EXPECT_EQ(a.client.Problem(), "the server stops: the server is stopping");
}

TEST(RoomsServerStart, WithoutATicketKeyItStopsNamingTheFile) {
    ScratchFolder folder{"rooms-nokey"};
    std::string output;
    // Port 0 lets the system pick a free port, so a run does not collide with another server.
    EXPECT_EQ(RunProgram(TORVANE_SERVER_BIN, {"rooms", "--listen", "127.0.0.1:0", "--data-dir", folder.path().string()},
                         output),
              1);
    EXPECT_NE(output.find((folder.path() / "ticket.key").string() + ": no ticket key"), std::string::npos) << output;
    // The rooms server must not make a key of its own: tickets are sealed by the records server,
    // and a key made here would match none of them.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "ticket.key"));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program reads it.
    std::ofstream(folder.path() / "bad.key") << "not hex\n";
    EXPECT_EQ(RunProgram(TORVANE_SERVER_BIN, {"rooms", "--listen", "127.0.0.1:0", "--ticket-key",
                                              (folder.path() / "bad.key").string()},
                         output),
              1);
    EXPECT_NE(output.find("bad.key: not a key (64 hex digits expected)"), std::string::npos) << output;
}

} // namespace
} // namespace tv::testing

namespace tv::testing {
namespace {

// The whole path with both real servers: sign in over HTTP, trade the session token for a ticket
// and a key, then use those two to enter the rooms server.
TEST(RoomsWithRecords, ASignedInPlayerGetsATicketFromTheRecordsServerThatTheRoomsServerTakes) {
    ScratchFolder folder{"rooms-records"};
    // Has to start first, because it writes the ticket key into the shared folder and the rooms
    // server does not start without one.
    RecordsServerProcess records({folder.path(), {}});
    ASSERT_TRUE(records.Started()) << records.Output();
    RoomsServerProcess rooms(folder.path()); // the ticket key the records server wrote
    ASSERT_TRUE(rooms.Started()) << rooms.Output();
    auto http = records.Client();
    const auto player = SignIn(http);
    ASSERT_FALSE(player.token.empty());

    EXPECT_EQ(http.Post("/auth/room-ticket", "", "application/json")->status, 401);
    // The real token with one character added, so a token that merely begins correctly must be
    // refused too.
    httplib::Headers forged{{"Authorization", "Bearer " + player.token + "x"}};
    EXPECT_EQ(http.Post("/auth/room-ticket", forged, "", "application/json")->status, 401);

    httplib::Headers headers{{"Authorization", "Bearer " + player.token}};
    const auto reply = http.Post("/auth/room-ticket", headers, "", "application/json");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    const auto body = nlohmann::json::parse(reply->body);
    EXPECT_EQ(body["expires_in"], 60);
    const auto ticket = DecodeBase64Url(body["ticket"].get<std::string>());
    const auto key = DecodeBase64Url(body["key"].get<std::string>());
    // The size check also guards the copy below, which takes its length from the decoded key and
    // would run past the array if that were longer.
    ASSERT_TRUE(ticket && key && key->size() == 32);
    RoomTicket::Key oneOff{};
    std::copy(key->begin(), key->end(), oneOff.begin());

    TestPlayer client;
    // Connect only begins the handshake; it is the Welcome message that shows the ticket and the
    // answer were accepted.
    ASSERT_TRUE(client.client.Connect("127.0.0.1", rooms.Port(), {ticket->begin(), ticket->end()}, oneOff));
    const auto welcome = client.WaitFor(net::Kind::Welcome);
    ASSERT_TRUE(welcome) << client.client.Problem() << rooms.Output();
    // The client passed no player id of its own, so the id in the welcome has to come from the
    // ticket.
    EXPECT_EQ(Decode<net::Welcome>(*welcome).playerId, player.id);
}

} // namespace
} // namespace tv::testing
