/*
 * Checks the fields and bodies of race and user records, returning nothing when the input is valid
 * and otherwise a message that begins with the part at fault. The two body checks first verify the
 * JSON shape, then copy the members into a candidate and test its values. The caller's record is
 * assigned only after every test has passed, so a refused body leaves it unchanged.
 */
#include "platform/db/RecordRules.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tv {

namespace {

using Json = nlohmann::json;

bool AllDigits(std::string_view text) {
    // True for empty text, so callers test for that themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks that `body` is an object with exactly `members`, and that the string members are
// strings; returns the problem naming the member.
std::optional<std::string> ShapeProblem(const Json& body, const std::array<const char*, 3>& strings,
                                        const char* extra, bool extraIsString) {
    if (!body.is_object()) return "body: must be a JSON object";
    std::size_t expected = 0;
    for (const char* name : strings) {
        // A null slot stands for no member, which lets a user record pass two names in an array of
        // three.
        if (!name) continue;
        ++expected;
        const auto it = body.find(name);
        if (it == body.end()) return std::string(name) + ": missing";
        if (!it->is_string()) return std::string(name) + ": must be a string";
    }
    if (extra) {
        ++expected;
        const auto it = body.find(extra);
        if (it == body.end()) return std::string(extra) + ": missing";
        // When extraIsString is false only presence is checked, and the caller must test the type,
        // as UserRecordProblem does for Coins.
        if (extraIsString && !it->is_string()) return std::string(extra) + ": must be a string";
    }
    // All expected members are present by now, so a different size means unknown ones. A race
    // record expects four; with a fifth, the loop finds and names it.
    if (body.size() != expected) {
        for (auto it = body.begin(); it != body.end(); ++it) {
            const std::string& key = it.key();
            const bool known = std::any_of(strings.begin(), strings.end(),
                                           [&](const char* n) { return n && key == n; }) ||
                               (extra && key == extra);
            if (!known) return key + ": not a member of this record";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<long long> RecordRules::ParseTime(std::string_view time) {
    // Checking first limits the text to seven digits, so the sum below cannot overflow. For
    // example, "83045" gives 83045: 1 minute, 23 seconds and 45 hundredths.
    if (TimeProblem(time)) return std::nullopt;
    long long value = 0;
    for (const char c : time) value = value * 10 + (c - '0');
    return value;
}

std::optional<std::string> RecordRules::TimeProblem(std::string_view time) {
    if (time.empty()) return "Time: empty";
    if (!AllDigits(time)) return "Time: digits only";
    // Refusing leading zeros gives each time a single spelling; "0" is refused here too.
    if (time.front() == '0') return "Time: no leading zero, at least 1";
    // Must come before the sum, which a long run of digits could overflow. The top value is
    // 99*60000 + 59*1000 + 99 = 5999099.
    if (time.size() > 7) return "Time: over 5999099";
    long long t = 0;
    for (const char c : time) t = t * 10 + (c - '0');
    if (t > kMaxRaceTime) return "Time: over 5999099";
    // The seconds part, (T mod 60000) div 1000, is at most 59 by construction.
    if (t % 1000 > 99) return "Time: hundredths part over 99";
    return std::nullopt;
}

std::optional<std::string> RecordRules::NameProblem(std::string_view name) {
    if (name.empty()) return "Name: empty";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto u = static_cast<unsigned char>(name[i]);
        if ((u & 0xC0) != 0x80) ++characters; // counts lead bytes (the JSON parser checked UTF-8)
        if (u < 0x20 || u == 0x7F) return "Name: control character";
        // U+0080 to U+009F are control characters too, encoded as C2 80 to C2 9F. C2 A0, the
        // no-break space, passes.
        if (u == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            return "Name: control character";
    }
    if (characters > 32) return "Name: over 32 characters";
    return std::nullopt;
}

std::optional<std::string> RecordRules::PlaceProblem(std::string_view place) {
    // The empty test must come first, since front() needs a character. "7" passes, "07" and "0" do
    // not.
    if (place.empty() || place.size() > 2 || !AllDigits(place) || place.front() == '0')
        return "Place: must be 1-99";
    return std::nullopt;
}

std::optional<std::string> RecordRules::PlayerIdProblem(std::string_view id) {
    // DbPath's key rules allow all these characters and PercentEncode leaves them as they are, so
    // an id reads the same as a key and in a URL.
    const bool good = id.size() == 22 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
    if (!good) return "id: must be 22 characters of A-Z a-z 0-9 - _";
    return std::nullopt;
}

std::optional<std::string> RecordRules::RaceRecordProblem(const Json& body, std::string_view player,
                                                          RaceRecord& record) {
    // Must come first: operator[] on a const JSON object requires the member to exist, and
    // get<std::string>() throws on other types.
    if (auto bad = ShapeProblem(body, {"ID", "Name", "Time"}, "Place", true)) return bad;
    RaceRecord candidate{body["ID"].get<std::string>(), body["Name"].get<std::string>(),
                         body["Time"].get<std::string>(), body["Place"].get<std::string>()};
    if (candidate.id != player) return "ID: must equal the record's key";
    if (auto bad = NameProblem(candidate.name)) return bad;
    if (auto bad = TimeProblem(candidate.time)) return bad;
    if (auto bad = PlaceProblem(candidate.place)) return bad;
    record = std::move(candidate);
    return std::nullopt;
}

std::optional<std::string> RecordRules::UserRecordProblem(const Json& body, std::string_view player,
                                                          UserRecord& record) {
    if (auto bad = ShapeProblem(body, {"ID", "Name", nullptr}, "Coins", false)) return bad;
    const Json& coins = body["Coins"];
    // A number written as 5.0 is parsed as floating point and refused.
    if (!coins.is_number_integer()) return "Coins: must be an integer";
    // Each sign is compared in its own 64-bit type. Read as signed, 18446744073709551615 would
    // turn into -1 and seem to fit.
    const bool fits = coins.is_number_unsigned()
                          ? coins.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                          : coins.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                coins.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) return "Coins: must fit 32 bits";
    UserRecord candidate{body["ID"].get<std::string>(), body["Name"].get<std::string>(),
                         static_cast<std::int32_t>(coins.get<std::int64_t>())};
    if (candidate.id != player) return "ID: must equal the record's key";
    if (auto bad = NameProblem(candidate.name)) return bad;
    record = std::move(candidate);
    return std::nullopt;
}

} // namespace tv
