// What every records storage backend must do. Backends add themselves by instantiating the
// suite (see RecordStorageConformance.h).

#include "platform/db/RecordStorageConformance.h"

#include "support/ScratchFolder.h"

#include <algorithm>
#include <random>
#include <thread>

namespace tv::testing {

namespace {

// The argument order differs from the field order of RaceRecord: time and place come before name
// here, so tests can leave out what they do not care about.
RaceRecord Record(const std::string& id, const std::string& time, const std::string& place = "1",
                  const std::string& name = "N") {
    return RaceRecord{id, name, time, place};
}

std::vector<std::string> Ids(const std::vector<RaceRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record.id);
    return ids;
}

} // namespace

TEST_P(RecordStorageConformance, KeepsARecordOnlyWhenItIsFirstOrFaster) {
    ScratchFolder folder("storage");
    auto storage = GetParam().open(folder.path());
    EXPECT_FALSE(storage->RaceRecordOf("1", "p"));

    struct Step {
        RaceRecord record;
        bool stored;
        RaceRecord kept;
    };
    // Equal times do not replace, so the first holder's place and name stay. The last step guards
    // against comparing text: "100000" sorts before "83044" as a string but is the slower time.
    const std::vector<Step> steps = {
        {Record("p", "83045", "3", "Red"), true, Record("p", "83045", "3", "Red")},
        {Record("p", "83045", "1", "Blue"), false, Record("p", "83045", "3", "Red")},
        {Record("p", "90000", "1", "Blue"), false, Record("p", "83045", "3", "Red")},
        {Record("p", "83044", "2", "Blue"), true, Record("p", "83044", "2", "Blue")},
        {Record("p", "100000", "1"), false, Record("p", "83044", "2", "Blue")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.record.ToJson());
        const auto result = storage->KeepIfFaster("1", step.record);
        EXPECT_EQ(result.stored, step.stored);
        // The result reports the record that stands after the call, whether or not the new one was
        // stored, and the separate lookup must agree with it.
        EXPECT_EQ(result.kept, step.kept);
        EXPECT_EQ(storage->RaceRecordOf("1", "p"), step.kept);
    }
    EXPECT_FALSE(storage->RaceRecordOf("2", "p")); // races are apart
}

TEST_P(RecordStorageConformance, ListsARaceByTimeValueWithTiesByPlayer) {
    ScratchFolder folder("storage");
    auto storage = GetParam().open(folder.path());
    // As text "100000" would come first and "9000" last; by value 9000 leads. Players a and c tie
    // at 83045, and c is stored first, so a listed before c shows that ties go by id and not by
    // insertion.
    for (const auto& record : {Record("d", "100000"), Record("c", "83045"), Record("a", "83045"),
                               Record("b", "9000"), Record("e", "5999099")}) {
        storage->KeepIfFaster("7", record);
    }
    // A faster time in another race must not show up in the list of race 7.
    storage->KeepIfFaster("8", Record("z", "1"));
    EXPECT_EQ(Ids(storage->RaceRecords("7", 1000)), (std::vector<std::string>{"b", "a", "c", "d", "e"}));
    // The limit cuts the sorted list, so the two fastest remain and not the first two stored.
    EXPECT_EQ(Ids(storage->RaceRecords("7", 2)), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(storage->RaceRecords("9", 1000).empty());
    EXPECT_EQ(storage->RaceRecords("7", 1000)[3], Record("d", "100000"));
}

TEST_P(RecordStorageConformance, RacingWritersLeaveTheMinimum) {
    ScratchFolder folder("storage");
    auto storage = GetParam().open(folder.path());
    // Each thread writes its own slot, so the vector needs no lock. The start value lies above the
    // largest possible draw, 50999.
    std::vector<int> fastest(8, 1 << 30);
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            // A fixed seed per thread repeats the same times on each run; just the interleaving
            // varies.
            std::mt19937 random(static_cast<unsigned>(w) + 1);
            for (int i = 0; i < 40; ++i) {
                const int time = 1000 + static_cast<int>(random() % 50000);
                const int race = static_cast<int>(random() % 2);
                storage->KeepIfFaster(std::to_string(race + 1), Record("p", std::to_string(time)));
                // Draw 0 is stored as race "1", the one checked at the end. Race "2" adds
                // competing writes.
                if (race == 0) fastest[static_cast<std::size_t>(w)] = std::min(fastest[static_cast<std::size_t>(w)], time);
            }
        });
    }
    // The slots may be read only after every writer has been joined.
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(storage->RaceRecordOf("1", "p")->time, std::to_string(*std::min_element(fastest.begin(), fastest.end())));
}

TEST_P(RecordStorageConformance, UsersAndPlayersAreKeptAndReopened) {
    ScratchFolder folder("storage");
    {
        auto storage = GetParam().open(folder.path());
        EXPECT_FALSE(storage->User("u"));
        // The lowest int is spelled as a subtraction because 2147483648 does not fit an int. The
        // second PutUser then replaces the whole row, so both ends of the range pass through.
        storage->PutUser({"u", "Una", -2147483647 - 1});
        storage->PutUser({"u", "Una", 2147483647});
        // The explicit length of 6 keeps the leading NUL byte, which a plain C string would end
        // at; a backend must store the hash as bytes.
        EXPECT_TRUE(storage->AddPlayer("u", std::string("\0\x01hash", 6)));
        // A second AddPlayer for the same id is refused and must leave the first hash in place, as
        // the check after reopening shows.
        EXPECT_FALSE(storage->AddPlayer("u", "other"));
        storage->KeepIfFaster("1", Record("u", "70000"));
    }
    // The block above has closed the first storage, so what is read here comes from the folder and
    // not from memory.
    auto reopened = GetParam().open(folder.path());
    EXPECT_EQ(reopened->User("u"), (UserRecord{"u", "Una", 2147483647}));
    EXPECT_EQ(reopened->SecretHashOf("u"), std::string("\0\x01hash", 6));
    EXPECT_FALSE(reopened->SecretHashOf("v"));
    EXPECT_EQ(reopened->RaceRecordOf("1", "u")->time, "70000");
}

} // namespace tv::testing
