// The menu's room manager and the online map in the headless engine, against the built rooms
// server on loopback; other players are test clients on their own links.
#include "content/FrontDoorRig.h"
#include "support/RoomsFixture.h"

#include "online/CarUpdate.h"
#include "online/DisableGameObjectInMiltiplayer.h"
#include "online/MobileInputGetNetwork.h"
#include "online/MultiplayerManager.h"
#include "online/RigidbodyLagCompensation.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/core/Log.h"
#include "platform/net/engine/NetworkView.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "race/VehicleMenu.h"
#include "shell/PrefKeys.h"
#include "vehicle/Motor.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace tv::testing {
namespace {

/// The game's scenes with a room session signed in as `id` on the test server.
struct OnlineRig : FrontDoorRig {
    // The engine owns the session as one of its modules; this pointer is good only as long as the
    // engine is.
    RoomSession* session = nullptr;
    std::vector<TestPlayer*> others; ///< kept alive (serviced) while the rig runs

    OnlineRig(int port, const RoomTicket::Key& key, const std::string& id) {
        RoomSession::Settings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.region = "test";
        // Called when the session needs to sign in. Each call makes a new ticket stamped with the
        // current time and sealed with the server's key, and hands the session the matching
        // one-off key beside it. The key and id are captured by copy, because the callback
        // outlives the constructor's arguments.
        settings.ticket = [key, id](std::string&) -> std::optional<RoomGrant> {
            const auto ticket = RoomTicket::Make(id, "Tester " + id, std::time(nullptr));
            RoomGrant grant;
            grant.ticket = ticket.Seal(key);
            grant.key = ticket.oneOffKey;
            return grant;
        };
        auto made = std::make_unique<RoomSession>(std::move(settings));
        // Taken before the move, which leaves the owning pointer empty.
        session = made.get();
        engine.AddModule(std::move(made));
    }
    /// Frames on real time (the server and the other players live on it) until `done`, at most
    /// about `seconds`; the other players are serviced meanwhile.
    template <typename F> bool RealUntil(F done, double seconds = 15.0) {
        // Each pass sleeps 10 ms, so 15 seconds is 1500 passes; the time spent in the frames comes
        // on top. The condition is tested before the first frame, and once more after the last.
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            if (done()) return true;
            Frames(1);
            for (TestPlayer* p : others) p->Pump(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void RealSeconds(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The clock ends the wait, not the number of passes. As a pass takes at least 10 ms, the
        // limit of five extra seconds cannot run out before the clock does.
        RealUntil([&] { return std::chrono::steady_clock::now() >= end; }, seconds + 5);
    }
    std::string TextOf(const std::string& path) {
        GameObject* go = engine.Find(path);
        // Returns the path in place of the text, so a failed comparison names the object that was
        // not found.
        return go ? go->GetComponent<Text>()->text : "(no " + path + ")";
    }
    bool Shown(const std::string& path) {
        GameObject* go = engine.Find(path);
        return go && go->activeInHierarchy();
    }
    MultiplayerManager& manager() { return *engine.FindObjectOfType<MultiplayerManager>(); }
    void TypeCode(const std::string& code) {
        // The digits are added to what is already in the code field. A key that cannot be pressed
        // ends only this helper, not the test that called it.
        for (char c : code) ASSERT_TRUE(Click(std::string("Canvas/RoomCodePanel/Keypad/") + c));
    }
    /// From the menu into the map of room `code` through the private-room panel.
    void JoinIntoMap(const std::string& code) {
        Load(1);
        // The room buttons need a connected session, so the panel is opened only once the sign-in
        // is through.
        ASSERT_TRUE(RealUntil([&] { return session->IsConnected(); })) << session->problem();
        ASSERT_TRUE(Click("Canvas/MainPage/PRIVATE ROOM"));
        TypeCode(code);
        ASSERT_TRUE(Click("Canvas/RoomCodePanel/JOIN"));
        // Build index 2 is the map. It gets 30 seconds, twice the usual limit, because the
        // server's answer and the loading of the scene both fall within it.
        ASSERT_TRUE(RealUntil([&] { return engine.activeScene().buildIndex == 2; }, 30));
    }
};

// Adds to the rooms fixture what these tests need: players who already sit in a room, and the
// whole list of them for the rig to service.
struct ManagerFixture : RoomsFixture {
    /// A player alone in a room of its own named `room`.
    TestPlayer& InRoom(const std::string& id, const std::string& room, int seats = 2) {
        TestPlayer& p = Player(id);
        // Finding the text at position 0 is a test for its beginning, so anything the answer
        // carries after the room name is ignored. The check is not fatal, and the player is
        // returned either way.
        EXPECT_EQ(Request(p, net::Kind::CreateRoom, room, seats).rfind("joined " + room, 0), 0u) << id << " in " << room;
        return p;
    }
    // A list of plain pointers to players the fixture owns. It is a snapshot, so it has to be
    // taken again after more players have been added.
    std::vector<TestPlayer*> All() {
        std::vector<TestPlayer*> out;
        for (auto& p : players) out.push_back(p.get());
        return out;
    }
};

TEST_F(ManagerFixture, TheCountRefreshesEveryThreeSecondsAndOnlineIsOffAtExactlyTwenty) {
    // Up to 21 players and the rig's own session come from one address, so both limits are set
    // above that.
    Start({"--max-online", "30", "--peers-per-address", "40"});
    OnlineRig rig(server->Port(), server->TicketKey(), "menu-player");
    rig.Load(1);
    rig.Frames(1);
    // Before the service has said anything, the count is 0.
    EXPECT_EQ(rig.TextOf("Canvas/MainPage/OnlineCount"), "Current online 0 of 20");
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->IsConnected(); })) << rig.session->problem();
    const auto online = [&] { return rig.engine.Find("Canvas/MainPage/ONLINE")->GetComponent<Button>()->interactable; };
    int inRooms = 0;
    // The counts build on each other: 19 players are made for the first step, then one more for
    // each of the others.
    for (int target : {19, 20, 21}) {
        while (inRooms < target) {
            InRoom("p" + std::to_string(inRooms), "room " + std::to_string(inRooms));
            ++inRooms;
        }
        // The new players must be serviced along with the old ones while the rig waits for the
        // count.
        rig.others = All();
        const std::string label = "Current online " + std::to_string(target) + " of 20";
        ASSERT_TRUE(rig.RealUntil([&] { return rig.TextOf("Canvas/MainPage/OnlineCount") == label; }))
            << rig.TextOf("Canvas/MainPage/OnlineCount");
        // The button is off at 20 and on again at 21: the menu compares for equality, not for "at
        // least".
        EXPECT_EQ(online(), target != 20) << target << " players online";
    }
}

TEST_F(ManagerFixture, ACodeInUseIsDrawnAgainUpToTenTimesThenTheRefusalIsToasted) {
    // Thirteen rooms are made in quick succession, and the creating retries come on top, so the
    // limits on room requests and on links from one address are raised.
    Start({"--room-ops-per-second", "100", "--peers-per-address", "40"});
    OnlineRig rig(server->Port(), server->TicketKey(), "creator");
    rig.Load(1);
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->IsConnected(); })) << rig.session->problem();
    ASSERT_TRUE(rig.Click("Canvas/MainPage/PRIVATE ROOM"));
    // The codes the next presses will draw, every one of the first ten already someone's room.
    Random next = rig.engine.random();
    std::vector<int> codes;
    // Fourteen codes cover both presses: the first uses up codes 0 to 9, the second finds 10, 11
    // and 12 taken and gets 13. The range keeps each of them at four digits.
    for (int i = 0; i < 14; ++i) codes.push_back(next.RangeInclusive(1000, 9999));
    for (int i = 0; i < 10; ++i) InRoom("holder" + std::to_string(i), std::to_string(codes[i]));
    rig.others = All();
    LogCapture log;
    ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/CREATE"));
    EXPECT_TRUE(rig.Shown("Canvas/WaitingScreen"));
    ASSERT_TRUE(rig.RealUntil([&] { return !rig.Shown("Canvas/WaitingScreen"); }));
    // Each of the ten refusals is logged, but only the last one reaches the player, as a single
    // toast.
    EXPECT_EQ(log.count("Room creating error: A game with this name already exists"), 10);
    EXPECT_EQ(rig.session->toasts(), std::vector<std::string>{"A game with this name already exists"});
    EXPECT_EQ(rig.engine.FindObjectOfType<Toast>()->currentText(), "A game with this name already exists");
    EXPECT_FALSE(rig.session->InRoom());
    // The manager keeps the last code it drew, even though no room came of it.
    EXPECT_EQ(rig.manager().privateRoomName, codes[9]);

    // Three more taken: the fourth draw gets the room, four digits, and the map loads.
    for (int i = 10; i < 13; ++i) InRoom("holder" + std::to_string(i), std::to_string(codes[i]));
    rig.others = All();
    log.clear();
    // The button has to be ready again after the failed attempt, or the click would be refused.
    ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.Find("Canvas/RoomCodePanel/CREATE")->GetComponent<Button>()->IsInteractable(); }));
    ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/CREATE"));
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->InRoom(); }));
    EXPECT_EQ(rig.session->room(), std::to_string(codes[13]));
    // The log was cleared before the second press, so these are the three refusals of codes 10, 11
    // and 12 alone.
    EXPECT_EQ(log.count("Room creating error: "), 3);
    EXPECT_TRUE(log.contains("Room created: " + std::to_string(codes[13])));
    EXPECT_TRUE(log.contains("1: 20"));
    EXPECT_EQ(rig.engine.prefs().GetInt(prefkeys::kIsMultiplayer), 1);
    ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.activeScene().buildIndex == 2; }, 30));
}

TEST_F(ManagerFixture, AFriendComingInWhileTheMapLoadsDoesNotLoadItAgain) {
    Start();
    OnlineRig rig(server->Port(), server->TicketKey(), "creator");
    rig.Load(1);
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->IsConnected(); }));
    // Connected before the room exists, so that the join can go out the moment the code is known.
    TestPlayer& friendly = Player("friend");
    rig.others = {&friendly};
    ASSERT_TRUE(rig.Click("Canvas/MainPage/PRIVATE ROOM"));
    ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/CREATE"));
    // The friend types the code at once: the creator hears of it while its map is on the way.
    const std::string code = std::to_string(rig.manager().privateRoomName);
    net::Write(friendly.out, net::Kind::JoinRoom, net::RoomRequest{code, 0});
    // Sent without waiting for the answer: the rig has to go on running frames so that the join
    // falls into the loading of the map.
    friendly.client.Send(friendly.out, net::kReliable);
    ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.activeScene().buildIndex == 2; }, 30));
    // Leaves time for a second load to show itself before the objects are counted.
    rig.RealSeconds(1.0);
    EXPECT_EQ(rig.Count("FreeRide"), 1);
    EXPECT_EQ(rig.session->players(), 2);
    int ourCars = 0;
    // Adds 1 for each view that is ours. A map loaded twice could have made our car twice.
    for (auto& v : rig.engine.FindObjectsOfType<NetworkView>()) ourCars += v->isMine;
    EXPECT_EQ(ourCars, 1);
}

TEST_F(ManagerFixture, AFailedJoinClosesTheWaitingScreenWithTheServersMessage) {
    Start();
    TestPlayer& host = InRoom("host", "4242");
    TestPlayer& guest = Player("guest");
    net::Write(guest.out, net::Kind::JoinRoom, net::RoomRequest{"4242", 0});
    guest.client.Send(guest.out, net::kReliable);
    // The room has two seats, and with the guest inside both are taken. The rig must not try
    // before that, or it would get the seat itself.
    ASSERT_TRUE(guest.WaitFor(net::Kind::RoomJoined));
    OnlineRig rig(server->Port(), server->TicketKey(), "late");
    rig.others = {&host, &guest};
    rig.Load(1);
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->IsConnected(); }));
    ASSERT_TRUE(rig.Click("Canvas/MainPage/PRIVATE ROOM"));
    // The first code meets a full room, the second a room nobody has made; both have to end back
    // in the menu with the message shown.
    for (const auto& [code, message] : std::vector<std::pair<std::string, std::string>>{
             {"4242", "Game full"}, {"1234", "Game does not exist"}}) {
        ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.Find("Canvas/RoomCodePanel/JOIN")->GetComponent<Button>()->IsInteractable(); }));
        // The code from the round before is still in the field, and its four digits would leave no
        // room for the new ones.
        rig.engine.Find("Canvas/RoomCodePanel/Code")->GetComponent<InputField>()->SetText("");
        rig.TypeCode(code);
        ASSERT_TRUE(rig.Click("Canvas/RoomCodePanel/JOIN"));
        EXPECT_TRUE(rig.Shown("Canvas/WaitingScreen")) << code;
        ASSERT_TRUE(rig.RealUntil([&] { return !rig.Shown("Canvas/WaitingScreen"); })) << code;
        EXPECT_EQ(rig.session->toasts().back(), message);
        // The scene has not changed: a refused join must not start the map.
        EXPECT_EQ(rig.engine.activeScene().buildIndex, 1);
    }
}

TEST_F(ManagerFixture, InTheMapEachSeatHasItsSpotAndTheOtherPlayersCarFollowsItsOwner) {
    Start();
    TestPlayer& friendly = InRoom("friend", "7777");
    // The friend puts the room on scene 2, so the rig is taken into the map when it joins.
    net::Write(friendly.out, net::Kind::LoadLevel, net::Count{2});
    friendly.client.Send(friendly.out, net::kReliable);
    const std::array<float, 3> made{30.f, 3.f, 40.f};
    net::Write(friendly.out, net::SpawnRequest{"TrophyTruck", made, {0, 0, 0, 1}});
    friendly.client.Send(friendly.out, net::kReliable);
    std::int32_t view = 0;
    // 0 stands for "no view yet". The loop stops at the first spawn message and otherwise gives up
    // after 100 waits, which the check below reports.
    for (int i = 0; i < 100 && !view; ++i)
        if (auto s = friendly.WaitFor(net::Kind::Spawned)) view = Decode<net::Spawned>(*s).viewId;
    ASSERT_GT(view, 0);

    OnlineRig rig(server->Port(), server->TicketKey(), "me");
    rig.others = {&friendly};
    // The fatal checks inside the helper end only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(rig.JoinIntoMap("7777"));
    // The car can come later than the scene, so it is waited for on its own.
    ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.FindObjectOfType<VehicleMenu>()->newVehicle != nullptr; }));
    EXPECT_EQ(rig.session->seat(), 1);
    EXPECT_EQ(rig.TextOf("Canvas/RoomCode"), "ROOM 7777");

    // Ours stands on the second seat's spot and keeps the player's tags.
    GameObject* mine = rig.engine.FindObjectOfType<VehicleMenu>()->newVehicle.get();
    // Seats count from 0 and spawn points from 1, so seat 1 belongs to "PlayerSpawn 2".
    const Vector3 spot = rig.engine.Find("PlayerSpawn 2")->transform().position();
    EXPECT_LT(glm::distance(mine->transform().position(), spot), 1.5f);
    EXPECT_TRUE(mine->CompareTag("Igrok"));
    EXPECT_EQ(rig.session->sendRate(), MobileInputGetNetwork::kSendRate);
    EXPECT_EQ(rig.session->serializationRate(), MobileInputGetNetwork::kSerializationRate);

    // The friend's car: made where its owner made it, and it stays there until it hears more.
    GameObject* theirs = nullptr;
    for (NetworkView* v : [&] {
             std::vector<NetworkView*> out;
             for (auto& r : rig.engine.FindObjectsOfType<NetworkView>()) out.push_back(r.get());
             return out;
         }())
        if (v->viewId == view) theirs = &v->gameObject();
    ASSERT_NE(theirs, nullptr);
    // No update has been sent for the friend's car yet. Half a second of physics must not carry it
    // away from where it was made.
    rig.RealSeconds(0.5);
    EXPECT_LT(glm::distance(theirs->transform().position(), Vector3(made[0], made[1], made[2])), 0.5f);
    EXPECT_FALSE(theirs->CompareTag("Igrok"));
    // The engine part of the car is tagged apart too, so that a search for the player's motor does
    // not find the other car's.
    EXPECT_EQ(theirs->transform().Find("engine")->gameObject().tag(), "IgrokMultiplayer");
    EXPECT_EQ(mine->transform().Find("engine")->gameObject().tag(), "IgrokMotor");

    // An update 0.1 s old at 20 m/s puts the received place 2 m ahead, and its paint is put on.
    CarUpdate u;
    // The same place the car was made at, so a shift along x comes from the velocity and the age
    // alone.
    u.position = {made[0], made[1], made[2]};
    u.velocity = {20.f, 0.f, 0.f};
    u.accel = 1.f;
    u.motorBoosting = true;
    u.paint = {"0", "2"};
    WireWriter payload;
    u.Write(payload, true);
    friendly.Pump(50);
    // The send time below is given in network time, which means nothing until the friend's clock
    // agrees with the server's.
    ASSERT_TRUE(friendly.client.ClockSynced());
    // Stamped a tenth of a second in the past to give the update a known age; the time it spends
    // on its way adds a little.
    net::Write(friendly.out, net::Update{view, friendly.client.NetworkTime() - 0.1, "", {payload.Data().begin(), payload.Data().end()}});
    friendly.client.Send(friendly.out, net::kUpdates);
    auto* sync = theirs->GetComponent<MobileInputGetNetwork>().get();
    // The paint travels in the same update as the pose, so once this flag is set the position and
    // the lag have been taken over as well.
    ASSERT_TRUE(rig.RealUntil([&] { return sync->colorRecieved; }));
    EXPECT_NEAR(sync->lag, 0.1f, 0.03f);
    // Compared with the lag that was measured, not with 0.1 s, so the time spent on the link does
    // not blur the result. A lag of 0.11 s would mean 2.2 m.
    EXPECT_NEAR(sync->netPosition.x - made[0], 20.f * sync->lag, 0.01f);
    // Guards against a lag near zero, with which the line above would pass too: 20 m/s over 0.07
    // s, the least lag accepted, is 1.4 m.
    EXPECT_GT(sync->netPosition.x - made[0], 1.4f);
    // The flag lands in the copy's own engine (its next step works it out again), never in
    // the first engine of the scene, which is ours.
    EXPECT_EQ(sync->MotorSetter.get(), theirs->GetComponentInChildren<Motor>().get());
    EXPECT_FALSE(mine->GetComponentInChildren<Motor>()->boosting);
    EXPECT_EQ(rig.session->StatsFor(view)->paintApplied, 1);

    // Our car's updates reach the friend: items in order, our paint on every one.
    friendly.seen.clear();
    rig.RealSeconds(1.0);
    const auto updates = friendly.Seen(net::Kind::Update);
    // A wide range around one second's worth of updates, since the test runs on real time.
    EXPECT_GE(updates.size(), 10u);
    EXPECT_LE(updates.size(), 20u);
    for (const auto& m : updates) {
        const auto update = Decode<net::Update>(m);
        WireReader in(update.payload);
        CarUpdate got;
        ASSERT_TRUE(CarUpdate::Read(in, got, true)) << in.Error();
        EXPECT_TRUE(got.hasPaint);
        EXPECT_EQ(update.owner, "me");
    }

    // The friend leaves: its car goes at once.
    net::Write(friendly.out, net::Kind::LeaveRoom);
    friendly.client.Send(friendly.out, net::kReliable);
    // The rig must drop the view of the friend's car by itself once it hears that its owner has
    // left.
    ASSERT_TRUE(rig.RealUntil([&] {
        for (auto& v : rig.engine.FindObjectsOfType<NetworkView>())
            if (v->viewId == view) return false;
        return true;
    }));

    // Back in: the friend finds our car as it is now; then we go back to the menu, which
    // leaves the room, and our car leaves the friend's map at once.
    friendly.seen.clear();
    net::Write(friendly.out, net::Kind::JoinRoom, net::RoomRequest{"7777", 0});
    friendly.client.Send(friendly.out, net::kReliable);
    // The friend now joins a room in which our car already stands, so it has to be told of a car
    // made before it came.
    ASSERT_TRUE(rig.RealUntil([&] { return !friendly.Seen(net::Kind::Spawned).empty(); }));
    const auto ours = Decode<net::Spawned>(friendly.Seen(net::Kind::Spawned).front());
    EXPECT_EQ(ours.owner, "me");
    // Loading the menu scene is all the test does to leave; the session has to give up the room by
    // itself.
    rig.Load(1);
    ASSERT_TRUE(rig.RealUntil([&] { return !friendly.Seen(net::Kind::Destroyed).empty(); }));
    // Compared with the view the friend was told of on joining, so it is our car that was removed
    // and not something else.
    EXPECT_EQ(Decode<net::ViewRef>(friendly.Seen(net::Kind::Destroyed).front()).viewId, ours.viewId);
    EXPECT_FALSE(rig.session->InRoom());
}

TEST_F(ManagerFixture, ANetworkedBoxFollowsItsOwnersPoseAndSendsItsOwn) {
    Start();
    TestPlayer& friendly = InRoom("friend", "6060");
    net::Write(friendly.out, net::Kind::LoadLevel, net::Count{2});
    friendly.client.Send(friendly.out, net::kReliable);
    OnlineRig rig(server->Port(), server->TicketKey(), "me");
    rig.others = {&friendly};
    ASSERT_NO_FATAL_FAILURE(rig.JoinIntoMap("6060"));
    rig.Frames(2);

    // The map's box template, as a scene would register it.
    GameObject& box = rig.engine.CreateGameObject("NetBox");
    box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>();
    box.AddComponent<NetworkView>();
    box.AddComponent<RigidbodyLagCompensation>();
    // The template is captured while the box exists, and the box is destroyed afterwards. From
    // then on the boxes in the scene are those the session has made from the template.
    auto made = std::make_shared<const ObjectTemplate>(ObjectTemplate::Capture(box));
    rig.engine.DestroyImmediate(box);
    // Registered before the friend asks for a box, because the rig has to know the name when the
    // spawn message arrives.
    rig.session->RegisterTemplate("NetBox", made);

    // Theirs: a pose 0.2 s old moving at 10 m/s sideways lands 2 m on.
    const std::array<float, 3> at{50.f, 20.f, 50.f};
    net::Write(friendly.out, net::SpawnRequest{"NetBox", at, {0, 0, 0, 1}});
    friendly.client.Send(friendly.out, net::kReliable);
    std::int32_t view = 0;
    // Our car's spawn is reported to the friend as well, so the box is picked out by its template
    // name.
    ASSERT_TRUE(rig.RealUntil([&] {
        for (const auto& m : friendly.Seen(net::Kind::Spawned))
            if (const auto s = Decode<net::Spawned>(m); s.templateName == "NetBox") view = s.viewId; // not our car
        return view > 0;
    }));
    RigidbodyLagCompensation* copy = nullptr;
    // The friend's answer can come before the rig has made its copy, so the copy is waited for
    // separately, by the same view number.
    ASSERT_TRUE(rig.RealUntil([&] {
        for (auto& c : rig.engine.FindObjectsOfType<RigidbodyLagCompensation>())
            if (c->GetComponent<NetworkView>()->viewId == view) copy = c.get();
        return copy != nullptr;
    }));
    // Sends a pose as if it had been taken `age` seconds ago, through the channel used for
    // updates.
    auto sendPose = [&](const CarUpdate& pose, double age) {
        WireWriter payload;
        pose.WritePose(payload);
        net::Write(friendly.out, net::Update{view, friendly.client.NetworkTime() - age, "",
                                             {payload.Data().begin(), payload.Data().end()}});
        friendly.client.Send(friendly.out, net::kUpdates);
    };
    // A pose at the origin with a rotation of length zero. Had it been accepted, the box would
    // have left its place at (50, 20, 50).
    CarUpdate zero;
    zero.position = {0.f, 0.f, 0.f};
    zero.rotation = {0.f, 0.f, 0.f, 0.f};
    sendPose(zero, 0.0);
    rig.RealSeconds(0.3);
    EXPECT_LT(glm::distance(copy->transform().position(), Vector3(at[0], at[1], at[2])), 0.5f)
        << "a zero rotation is refused and the box stays where it was made";
    CarUpdate pose;
    pose.position = {60.f, 20.f, 50.f};
    pose.velocity = {10.f, 0.f, 0.f};
    sendPose(pose, 0.2);
    // The lag stays at 0 until a pose has been taken over, so this also confirms that the refused
    // one left no trace.
    ASSERT_TRUE(rig.RealUntil([&] { return copy->lag > 0.f; }));
    EXPECT_NEAR(copy->lag, 0.2f, 0.04f);
    // Worked out from the measured lag again: at 0.2 s the received place is 60 + 10 * 0.2 = 62.
    EXPECT_NEAR(copy->netPosition.x, 60.f + 10.f * copy->lag, 0.01f);
    rig.Frames(1);
    // With teleportIfFarDistance 0 the body ends each step on the received place.
    EXPECT_NEAR(copy->rigidbody->position().x, copy->netPosition.x, 0.5f);

    // Ours: made through the session, its pose goes out in three items.
    GameObject* ours = nullptr;
    // The box is not there when this returns; the callback hands it over once the session has made
    // it.
    ASSERT_TRUE(rig.session->Instantiate("NetBox", Vector3(5.f, 30.f, 5.f), kQuatIdentity,
                                         [&](GameObject& go) { ours = &go; }));
    ASSERT_TRUE(rig.RealUntil([&] { return ours != nullptr; }));
    friendly.seen.clear();
    rig.RealSeconds(0.5);
    int poses = 0;
    for (const auto& m : friendly.Seen(net::Kind::Update)) {
        const auto update = Decode<net::Update>(m);
        // The car in this map sends updates too, and those are longer than a pose, so reading them
        // as one would fail.
        if (update.viewId != ours->GetComponent<NetworkView>()->viewId) continue; // our car's
        WireReader in(update.payload);
        CarUpdate got;
        ASSERT_TRUE(CarUpdate::ReadPose(in, got)) << in.Error();
        // Only x is compared, since the box is free to fall in the meantime.
        EXPECT_NEAR(got.position[0], 5.f, 0.01f);
        ++poses;
    }
    EXPECT_GE(poses, 4);
}

TEST_F(ManagerFixture, WhatTheGameSaysWaitsForTheSendBeatWhichRunsThreeTimesAsOftenAsTheUpdates) {
    Start();
    TestPlayer& friendly = InRoom("friend", "5050");
    net::Write(friendly.out, net::Kind::LoadLevel, net::Count{2});
    friendly.client.Send(friendly.out, net::kReliable);
    OnlineRig rig(server->Port(), server->TicketKey(), "me");
    rig.others = {&friendly};
    ASSERT_NO_FATAL_FAILURE(rig.JoinIntoMap("5050"));
    ASSERT_TRUE(rig.RealUntil([&] { return rig.engine.FindObjectOfType<VehicleMenu>()->newVehicle != nullptr; }));
    // The rates below are measured in network time, so it must be running before the first
    // reading.
    ASSERT_TRUE(rig.RealUntil([&] { return rig.session->NetworkTime() > 0; }));

    // Over a few seconds of network time (the rig's frames come about 100 a second): beats at
    // the send rate, not one a frame, and the updates among them at the serialisation rate.
    rig.RealSeconds(0.5);
    friendly.seen.clear();
    // The counters run on from the start of the session, so the readings here are taken off the
    // later ones.
    const int beats = rig.session->sendBeats();
    const int sent = rig.session->messagesSent();
    const double from = rig.session->NetworkTime();
    rig.RealSeconds(3.0);
    // The span that really passed, which is not exactly 3 s. Dividing by it keeps a slow machine
    // from distorting the rates.
    const double span = rig.session->NetworkTime() - from;
    ASSERT_GT(span, 2.5);
    // The rig runs up to about 100 frames a second, so a beat in each frame would go well past the
    // upper limit.
    const double beatsPerSecond = (rig.session->sendBeats() - beats) / span;
    // Counts every message the session sent, so anything other than updates would push this above
    // its limit.
    const double updatesPerSecond = (rig.session->messagesSent() - sent) / span;
    EXPECT_GE(beatsPerSecond, 30.0);
    EXPECT_LE(beatsPerSecond, MobileInputGetNetwork::kSendRate + 1.0);
    EXPECT_GE(updatesPerSecond, MobileInputGetNetwork::kSerializationRate - 2.0);
    EXPECT_LE(updatesPerSecond, MobileInputGetNetwork::kSerializationRate + 1.0);
    friendly.Pump(50);
    // Two messages may still be on their way when the counts are compared.
    EXPECT_GE(static_cast<int>(friendly.Seen(net::Kind::Update).size()), rig.session->messagesSent() - sent - 2)
        << "every message a beat sent reached the other player";

    // A request written between beats is held until the next one, then answered.
    GameObject& box = rig.engine.CreateGameObject("NetBox");
    box.AddComponent<NetworkView>();
    auto made = std::make_shared<const ObjectTemplate>(ObjectTemplate::Capture(box));
    rig.engine.DestroyImmediate(box);
    // This box has a view but no body: the test needs an object to ask for, not one that moves.
    rig.session->RegisterTemplate("NetBox", made);
    GameObject* ours = nullptr;
    // Read before the request, to show later that a beat has passed in between.
    const int before = rig.session->sendBeats();
    ASSERT_TRUE(rig.session->Instantiate("NetBox", Vector3(5.f, 30.f, 5.f), kQuatIdentity,
                                         [&](GameObject& go) { ours = &go; }));
    // No frame has run since the request, so it must still be waiting.
    EXPECT_GE(rig.session->MessagesWaiting(), 1);
    ASSERT_TRUE(rig.RealUntil([&] { return ours != nullptr; }));
    // The box came only after at least one more beat, the one that carried the request out.
    EXPECT_GT(rig.session->sendBeats(), before);
}

TEST_F(ManagerFixture, WhenTheServerStopsTheOtherPlayersCarsGoAndOursDrivesOn) {
    Start();
    TestPlayer& friendly = InRoom("friend", "3131");
    net::Write(friendly.out, net::Kind::LoadLevel, net::Count{2});
    friendly.client.Send(friendly.out, net::kReliable);
    net::Write(friendly.out, net::SpawnRequest{"Teshka", {30.f, 3.f, 40.f}, {0, 0, 0, 1}});
    friendly.client.Send(friendly.out, net::kReliable);
    ASSERT_TRUE(friendly.WaitFor(net::Kind::Spawned));
    OnlineRig rig(server->Port(), server->TicketKey(), "me");
    rig.others = {&friendly};
    ASSERT_NO_FATAL_FAILURE(rig.JoinIntoMap("3131"));
    const auto views = [&] { return rig.engine.FindObjectsOfType<NetworkView>().size(); };
    // One view for our car and one for the friend's. Both have to be there before the server goes,
    // or the count afterwards would prove nothing.
    ASSERT_TRUE(rig.RealUntil([&] { return views() == 2; }));
    // The server is asked to end and must leave with code 0, which gives it the chance to tell its
    // players why.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    ASSERT_TRUE(rig.RealUntil([&] { return !rig.session->IsConnected(); }));
    // The reason comes from the server's own goodbye, not from a link that timed out.
    EXPECT_NE(rig.session->problem().find("the server stops"), std::string::npos) << rig.session->problem();
    rig.Frames(2);
    // The view that is left is our own: without a server there is nobody to take the other car
    // away, so the session does it itself.
    EXPECT_EQ(views(), 1u);
    GameObject* mine = rig.engine.FindObjectOfType<VehicleMenu>()->newVehicle.get();
    ASSERT_NE(mine, nullptr);
    // Losing the server does not send the player back to the menu.
    EXPECT_EQ(rig.engine.activeScene().buildIndex, 2);
}

TEST(OnlineMenu, AStaleOnlineFlagOutsideARoomStillGivesTheOfflineCar) {
    FrontDoorRig rig;
    // The flag says online, but this rig is in no room, so the car has to be chosen by the actual
    // state of the session and not by the flag alone.
    rig.engine.prefs().SetInt(prefkeys::kIsMultiplayer, 1);
    rig.Load(2);
    rig.Frames(3);
    GameObject* car = rig.engine.FindObjectOfType<VehicleMenu>()->newVehicle.get();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->CompareTag("Igrok"));
    // The offline car must come without a network view, since nobody would receive what it sends.
    EXPECT_FALSE(car->GetComponent<NetworkView>());
}

TEST(OnlineMenu, DisableGameObjectInMiltiplayerGreysItsButtonOnlyWhenMadeOnline) {
    for (int online : {0, 1}) {
        Engine engine;
        // Written before the component is added, because the component reads the flag when it is
        // made.
        engine.prefs().SetInt(prefkeys::kIsMultiplayer, online);
        GameObject& target = engine.CreateGameObject("Button");
        target.AddComponent<Image>().color = Color{0.9f, 0.9f, 0.9f, 1.f};
        Button& button = target.AddComponent<Button>();
        GameObject& grey = engine.CreateGameObject("Grey");
        grey.AddComponent<Image>().color = Color{0.3f, 0.4f, 0.5f, 0.2f};
        // The button is set through the callback, so that the component has it by the time it
        // starts working.
        grey.AddComponent<DisableGameObjectInMiltiplayer>([&](DisableGameObjectInMiltiplayer& d) { d.button = &button; });
        // Turned to the opposite value: if the flag were read again in the frame below, both cases
        // would come out the wrong way round.
        engine.prefs().SetInt(prefkeys::kIsMultiplayer, 1 - online); // later changes do nothing
        engine.RunFrame(1.0 / 60.0);
        const Color c = target.GetComponent<Image>()->color;
        if (online) {
            EXPECT_FALSE(button.interactable);
            // Red, green and blue come from the grey object's image; its alpha of 0.2 is not used.
            EXPECT_EQ(c, (Color{0.3f, 0.4f, 0.5f, 70.f})) << "alpha 70 on the 0..1 scale: drawn opaque";
        } else {
            EXPECT_TRUE(button.interactable);
            EXPECT_EQ(c, (Color{0.9f, 0.9f, 0.9f, 1.f}));
        }
    }
}

} // namespace
} // namespace tv::testing
