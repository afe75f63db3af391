/*
 * Turns a path and a raw body into a status and JSON text, applying the access rules around one
 * storage. Put settles the shape of the path, then ownership, then the body, and writes last, so a
 * refusal at each of these stages leaves the storage as it was. Get answers a missing race, record
 * or member with 200 and "null", and keeps 403 for paths the reader may not see. Member values are
 * cut out of a whole record that was read first, so the storage never sees keys deeper than the
 * player.
 */
#include "platform/db/RecordTree.h"

#include "platform/db/JsonBody.h"
#include "platform/db/RecordRules.h"

#include <algorithm>
#include <charconv>

namespace tv {

namespace {

using Json = nlohmann::ordered_json;

// The HTTP server refuses larger bodies before they get here; the embedded store relies on this.
constexpr std::size_t kMaxBodyBytes = 1024;

TreeReply Reply(int status, std::string body) { return TreeReply{status, std::move(body)}; }
TreeReply Refuse(int status, std::string_view message) { return Reply(status, RecordTree::ErrorBody(message)); }

// The ordered JSON type keeps insertion order, so these assignments fix the member order clients
// see. Time stays a string here, while Coins in UserJson is a number.
Json RaceJson(const RaceRecord& record) {
    Json json;
    json["ID"] = record.id;
    json["Name"] = record.name;
    json["Time"] = record.time;
    json["Place"] = record.place;
    return json;
}

Json UserJson(const UserRecord& record) {
    Json json;
    json["ID"] = record.id;
    json["Name"] = record.name;
    json["Coins"] = record.coins;
    return json;
}

// The value below `node` at the keys from `first` on, or null.
std::string Below(const Json& node, const std::vector<std::string>& keys, std::size_t first) {
    const Json* at = &node;
    // With four keys and `first` = 3, one step is taken, so a last key of "Time" gives the quoted
    // time. With no keys left the loop is skipped and the whole node is written. A key below a
    // plain value gives null, because a string or number is not an object.
    for (std::size_t i = first; i < keys.size(); ++i) {
        if (!at->is_object()) return "null";
        const auto it = at->find(keys[i]);
        if (it == at->end()) return "null";
        at = &*it;
    }
    return at->dump();
}

} // namespace

std::optional<TreeQuery> TreeQuery::Parse(const std::optional<std::string>& orderBy,
                                          const std::optional<std::string>& limit, std::string* problem) {
    TreeQuery query;
    if (orderBy) {
        if (*orderBy == "\"Time\"" || *orderBy == "Time") {
            query.orderByTime = true;
        } else {
            if (problem) *problem = "orderBy: only \"Time\" can order a race";
            return std::nullopt;
        }
    }
    if (limit) {
        int value = 0;
        const char* end = limit->data() + limit->size();
        const auto [at, error] = std::from_chars(limit->data(), end, value);
        // The end check refuses trailing text: "20x" parses as 20 but stops at the x. Empty text
        // and numbers too large for an int come back as errors.
        if (error != std::errc() || at != end || value < 1 || value > 1000) {
            if (problem) *problem = "limit: must be 1-1000";
            return std::nullopt;
        }
        query.limit = static_cast<std::size_t>(value);
    }
    return query;
}

std::string RecordTree::ErrorBody(std::string_view message) {
    Json json;
    json["error"] = message;
    return json.dump();
}

bool RecordTree::IsRace(std::string_view key) const {
    int value = 0;
    const auto [at, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The first character is read only after a successful parse, so the key is not empty there.
    // Refusing a leading zero leaves one spelling per race, which matters because the key text
    // itself goes to the storage: with 12 races, "7" and "12" pass, "07" and "13" do not.
    return error == std::errc() && at == key.data() + key.size() && key.front() != '0' && value >= 1 &&
           value <= races_;
}

TreeReply RecordTree::Get(const DbPath& path, const TreeQuery& query, std::string_view reader) const {
    const auto& keys = path.Keys();
    if (keys.size() < 2) return Refuse(403, "not readable: " + (keys.empty() ? "the root" : keys[0]));
    if (keys[0] == kRaceRoot) {
        if (!IsRace(keys[1])) return Reply(200, "null");
        if (keys.size() == 2) {
            const auto records = storage_.RaceRecords(keys[1], query.limit);
            if (records.empty()) return Reply(200, "null");
            // The storage orders by time; without orderBy the client gets key order. The object
            // is written member by member: the keys are the storage's primary key, so unique,
            // and an ordered object would look each one up among those before it.
            std::vector<const RaceRecord*> order;
            order.reserve(records.size());
            for (const auto& record : records) order.push_back(&record);
            // The limit was already applied by time, so without orderBy the client gets the
            // fastest `limit` records sorted by id, not the first ids of the race.
            if (!query.orderByTime)
                std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->id < b->id; });
            std::string body = "{";
            for (const auto* record : order) {
                // The body starts as the single character "{", so a greater length means a member
                // is already there and a comma is due.
                if (body.size() > 1) body += ',';
                body += Json(record->id).dump();
                body += ':';
                body += RaceJson(*record).dump();
            }
            body += '}';
            return Reply(200, std::move(body));
        }
        const auto record = storage_.RaceRecordOf(keys[1], keys[2]);
        if (!record) return Reply(200, "null");
        return Reply(200, Below(RaceJson(*record), keys, 3));
    }
    if (keys[0] == kUserRoot) {
        // An empty reader is refused before the comparison, so a request that is not signed in
        // cannot match a key.
        if (reader.empty() || keys[1] != reader) return Refuse(403, "not readable: another player's user record");
        const auto record = storage_.User(keys[1]);
        if (!record) return Reply(200, "null");
        return Reply(200, Below(UserJson(*record), keys, 2));
    }
    return Refuse(403, "not readable: " + path.ToString());
}

TreeReply RecordTree::Put(const DbPath& path, std::string_view body, std::string_view writer) {
    const auto& keys = path.Keys();
    // The exact key counts mean that only whole records can be written; a path ending in a single
    // member such as Time is refused.
    const bool raceRecord = keys.size() == 3 && keys[0] == kRaceRoot && IsRace(keys[1]);
    const bool userRecord = keys.size() == 2 && keys[0] == kUserRoot;
    if (!raceRecord && !userRecord) return Refuse(403, "not writable: " + path.ToString());
    const std::string& player = keys.back();
    if (writer.empty() || player != writer) return Refuse(403, "not writable: another player's record");

    std::string problem;
    const auto json = ParseJsonBody(body, "body", kMaxBodyBytes, &problem);
    if (!json) return Refuse(400, problem);
    if (raceRecord) {
        RaceRecord record;
        if (auto bad = RecordRules::RaceRecordProblem(*json, player, record)) return Refuse(400, *bad);
        const auto result = storage_.KeepIfFaster(keys[1], record);
        // An equal time is also a 409. The body is the record now held, so a client sending 62000
        // against a stored 61050 learns the 61050 from the refusal.
        return Reply(result.stored ? 200 : 409, result.kept.ToJson());
    }
    UserRecord record;
    if (auto bad = RecordRules::UserRecordProblem(*json, player, record)) return Refuse(400, *bad);
    // Unlike race records, user records are not compared with the old ones: the last write wins.
    storage_.PutUser(record);
    return Reply(200, record.ToJson());
}

} // namespace tv
