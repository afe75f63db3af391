#pragma once

#include "support/RecordsServerProcess.h"

#include <map>
#include <string>

namespace tv::testing {

/// Signs in `players` new players at `server`, has each write ever faster times on race "4"
/// at once until `acks` writes were acknowledged, then kills the server with SIGKILL
/// mid-writes. Returns each player's fastest acknowledged time.
std::map<std::string, int> WriteThenKill(RecordsServerProcess& server, int players = 6, int acks = 60);

/// Expects every player of `acknowledged` to have a record on race "4" at `client` no slower
/// than its acknowledged time (the write under way at the kill may have been kept too).
void ExpectAcknowledgedWritesKept(httplib::Client& client, const std::map<std::string, int>& acknowledged);

} // namespace tv::testing
