// Whole headless races against the records server on loopback and against the embedded
// store, as a player runs them from the command line.

#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tv {
namespace {

using testing::RecordsServerProcess;
using testing::RunProgram;
using testing::ScratchFolder;

// Reads in binary so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty string, which json::parse then rejects by throwing.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game once as its own process and returns its parsed results file. The data folder
// decides who is playing: a second run with the same one is the same player, with the same profile
// and outbox. A bad exit code is only recorded, since ASSERT cannot be used in a function that
// returns a value; if no results were written, the parse throws and ends the test.
nlohmann::json Race(const std::filesystem::path& folder, const std::string& data, int seed,
                    const std::vector<std::string>& extra, const std::string& results) {
    std::vector<std::string> args{"--headless", "--quiet",   "--scene", "4", "--autopilot",
                                  "--seed",     std::to_string(seed), "--data-dir", (folder / data).string(),
                                  "--results",  (folder / results).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string output;
    EXPECT_EQ(RunProgram(TORVANE_GAME_BIN, args, output), 0) << output;
    return nlohmann::json::parse(ReadAll(folder / results));
}

// Follows one pair of records through each place they appear: the results of the runs, a repeated
// run, the menu's page and board, and the server's own answer to a plain read.
TEST(RecordsRaceRunTest, TwoPlayersOnAServerGetOneBoardInValueOrderAndASlowerRunKeepsTheRecord) {
    ScratchFolder folder("records-race");
    RecordsServerProcess server({folder.path() / "server", {}, true});
    ASSERT_TRUE(server.Started()) << server.Output();
    const std::string records = "--records=" + server.Url();

    // Separate data folders make two players, and separate seeds give each a run of their own.
    const auto red = Race(folder.path(), "A", 1, {"--player-name", "Red", records}, "a.json");
    const auto blue = Race(folder.path(), "B", 2, {"--player-name", "Blue", records}, "b.json");
    ASSERT_TRUE(red["finished"].get<bool>() && blue["finished"].get<bool>());
    EXPECT_EQ(red["upload"]["status"], "sent");
    EXPECT_EQ(blue["upload"]["status"], "sent");

    // Blue ran last, so only Blue's results can hold both players.
    const auto& board = blue["board"];
    ASSERT_EQ(board.size(), 2u);
    // Equal times are allowed, as nothing guarantees that two seeds give different ones.
    EXPECT_LE(board[0]["time"].get<int>(), board[1]["time"].get<int>());
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i]["place"], i + 1);
        const std::string name = board[i]["name"];
        // Which player won is not fixed, so each entry is matched to its run by name.
        const auto& own = name == "Red" ? red : blue;
        EXPECT_EQ(board[i]["time"], own["upload"]["time"]) << name;
    }

    // Red again with the same seed: the same time, not faster, the record as it was.
    const auto again = Race(folder.path(), "A", 1, {records}, "a2.json");
    EXPECT_EQ(again["upload"]["status"], "not_faster");
    // Compares whole entries, so the name has to be unchanged as well, although this run passes no
    // --player-name.
    EXPECT_EQ(again["board"], board);

    // The menu: race 1's row shows Red's time, and its board both players in order.
    std::string output;
    // No race here: the program plays a UI script on Red's data folder and writes what the page
    // and board show to board.json.
    ASSERT_EQ(RunProgram(TORVANE_GAME_BIN,
                         {"--headless", "--quiet", "--data-dir", (folder.path() / "A").string(), records, "--ui-script",
                          std::string(TORVANE_TEST_DATA_DIR) + "/ui/open-board.json", "--board-out",
                          (folder.path() / "board.json").string()},
                         output),
              0)
        << output;
    const auto shown = nlohmann::json::parse(ReadAll(folder.path() / "board.json"));
    EXPECT_EQ(shown["races"].size(), 10u);
    // The page shows formatted text while the upload holds a number, so the text is taken from the
    // board entry with Red's time. If both times are equal, their texts are too, and either entry
    // will do.
    EXPECT_EQ(shown["races"][0]["time"], red["upload"]["time"].get<int>() == board[0]["time"].get<int>()
                                             ? board[0]["time_text"]
                                             : board[1]["time_text"]);
    EXPECT_TRUE(shown["races"][0]["selected"].get<bool>());
    // Nobody has raced race 2, and the server did answer, so the row shows zeros and not a blank.
    EXPECT_EQ(shown["races"][1]["time"], "00:00:00");
    EXPECT_TRUE(shown["board"]["open"].get<bool>());
    ASSERT_EQ(shown["board"]["rows"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown["board"]["rows"][i]["name"], board[i]["name"]);
        EXPECT_EQ(shown["board"]["rows"][i]["time"], board[i]["time_text"]);
        // The menu's rows hold the place as text, whereas the results file above holds it as a
        // number.
        EXPECT_EQ(shown["board"]["rows"][i]["place"], std::to_string(i + 1));
    }

    // A write under a made-up token is refused and changes nothing.
    auto client = server.Client();
    const auto profile = nlohmann::json::parse(ReadAll(folder.path() / "A" / "profile.json"));
    const std::string id = profile["id"];
    // The body claims a time of 1, faster than what Red has stored, so being too slow cannot be
    // the reason for the refusal. %20 is the space in "RaceTimers 1".
    const auto forged = client.Put(("/RaceTimers%201/1/" + id + ".json").c_str(),
                                   {{"Authorization", "Bearer forged.token"}},
                                   testing::RaceBody(id, "Red", "1"), "application/json");
    EXPECT_EQ(forged->status, 401);
    // Read without an Authorization header: race records are open to read, and only the write
    // needed a token.
    const auto stored = nlohmann::json::parse(client.Get(("/RaceTimers%201/1/" + id + ".json").c_str())->body);
    EXPECT_EQ(stored["Time"], std::to_string(red["upload"]["time"].get<int>()));
    // The player's secret must not turn up in anything the server process has printed.
    EXPECT_EQ(server.Output().find(profile.value("secret", std::string("(none)"))), std::string::npos);
}

TEST(RecordsRaceRunTest, AnUploadWithTheServerDownWaitsInTheOutboxUntilTheNextRunFindsItBack) {
    ScratchFolder folder("records-down");
    int port = 0;
    {
        // Lends its port number and ends with the block. The game is then pointed at that port
        // with nobody answering, and the real server below has to listen on the same one because
        // the records URL is reused.
        RecordsServerProcess probe({folder.path() / "server", {}, true});
        ASSERT_TRUE(probe.Started());
        port = probe.Port();
    }
    const std::string records = "--records=http://127.0.0.1:" + std::to_string(port);
    // The race itself must still finish with exit code 0, which Race checks. Only the upload is
    // put off, and with no server there is no board to read.
    const auto offline = Race(folder.path(), "A", 1, {"--player-name", "Red", records}, "a.json");
    EXPECT_EQ(offline["upload"]["status"], "queued");
    EXPECT_TRUE(offline["board"].empty());

    RecordsServerProcess server({folder.path() / "server", {"--listen", "127.0.0.1:" + std::to_string(port)}, true});
    ASSERT_TRUE(server.Started()) << server.Output();
    // The next run delivers the waiting write; its own time is not faster, so the board it
    // reads holds the first run's record.
    const auto online = Race(folder.path(), "A", 1, {records}, "a2.json");
    // One entry, not two: both runs belong to the player in folder A, who has one record per race.
    ASSERT_EQ(online["board"].size(), 1u) << online.dump();
    EXPECT_EQ(online["board"][0]["time"], offline["upload"]["time"]);
}

// Two fresh players with the same seed must produce identical files, so nothing that differs by
// player, folder or clock may get into the results. Without --records the file has no upload or
// board keys at all, and the record goes to a database in the player's data folder.
TEST(RecordsRaceRunTest, WithoutAServerTheEmbeddedStoreKeepsTheRaceAndTheResultsStayTheSame) {
    ScratchFolder folder("records-offline");
    Race(folder.path(), "C", 1, {}, "c.json");
    Race(folder.path(), "D", 1, {}, "d.json");
    // Compared as raw text and not as parsed JSON, so key order and number formatting count too.
    const std::string c = ReadAll(folder.path() / "c.json");
    EXPECT_EQ(c, ReadAll(folder.path() / "d.json"));
    EXPECT_EQ(c.find("upload"), std::string::npos);
    EXPECT_EQ(c.find("board"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "C" / "records-local.db"));
}

} // namespace
} // namespace tv
