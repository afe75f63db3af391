/*
 * Writes a player's race record or profile to the records tree as JSON. Both senders check their
 * keys first, then either pass the JSON and the callback to the asynchronous write or end in
 * NotSent.
 */
#include "records/SetUserData.h"

#include "platform/core/Log.h"
#include "records/UserRaceData.h"

namespace tv {

namespace {

// Calls the callback before the sender returns, so a caller must be ready for that. The status is
// NoPlayer for a bad race id as well; only the log line tells the two apart.
void NotSent(const std::string& why, const DbReference::WriteDone& done) {
    Log::warning("records: upload not sent: " + why);
    if (done) done(DbWriteResult{DbWriteResult::Status::NoPlayer, {}});
}

} // namespace

void SetUserData::sendUserRaceTime(const std::string& id, const std::string& name, const std::string& raceId,
                                   const std::string& time, const std::string& place, DbReference::WriteDone done) {
    // An empty id would address the race node itself, a "/" another node: neither is sent.
    if (id.empty() || DbPath::KeyProblem(id)) return NotSent("no usable \"UserID\"", done);
    // The quoted id is cut to 16 characters to keep the log line short.
    if (!RaceNumberOf(raceId)) return NotSent("\"CurrentRaceID\" \"" + raceId.substr(0, 16) + "\" is not a race 1-10", done);
    const UserRaceData record{id, name, time, place};
    const std::string json = record.ToJson();
    Log::info(json);
    reference.Child("RaceTimers 1").Child(raceId).Child(id).SetRawJsonValueAsync(json, std::move(done));
}

void SetUserData::sendUserData(const std::string& id, const std::string& name, std::int32_t coins,
                               DbReference::WriteDone done) {
    if (id.empty() || DbPath::KeyProblem(id)) return NotSent("no usable \"UserID\"", done);
    const std::string json = UserData{id, name, coins}.ToJson();
    Log::info(json);
    reference.Child("Users").Child(id).SetRawJsonValueAsync(json, std::move(done));
}

} // namespace tv
