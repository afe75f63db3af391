// libFuzzer target: the record validator behind every write. Any body must either be refused
// with a message or give a record that passes each rule on its own and re-serialises to
// JSON the validator accepts again.

#include "platform/db/JsonBody.h"
#include "platform/db/RecordRules.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto body = tv::ParseJsonBody(text, "body", 1024, &problem);
    if (!body) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const std::string player = "AAAAAAAAAAAAAAAAAAAAAA";
    tv::RaceRecord race;
    if (!tv::RecordRules::RaceRecordProblem(*body, player, race)) {
        if (race.id != player || tv::RecordRules::NameProblem(race.name) ||
            !tv::RecordRules::ParseTime(race.time) || tv::RecordRules::PlaceProblem(race.place))
            std::abort();
        const auto again = tv::ParseJsonBody(race.ToJson(), "again", 4096, &problem);
        tv::RaceRecord second;
        if (!again || tv::RecordRules::RaceRecordProblem(*again, player, second) || !(second == race)) std::abort();
    }
    tv::UserRecord user;
    if (!tv::RecordRules::UserRecordProblem(*body, player, user)) {
        const auto again = tv::ParseJsonBody(user.ToJson(), "again", 4096, &problem);
        tv::UserRecord second;
        if (!again || tv::RecordRules::UserRecordProblem(*again, player, second) || !(second == user)) std::abort();
    }
    return 0;
}
