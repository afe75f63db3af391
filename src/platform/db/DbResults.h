#pragma once

#include "platform/db/DataSnapshot.h"

#include <string>

namespace tv {

/// How a read ended, as the game's continuations see it.
struct DbReadResult {
    bool completed = false; ///< the store answered with the node
    bool faulted = false;   ///< the read failed: no connection, or refused (see error)
    DataSnapshot snapshot;  ///< the node when completed
    std::string error;      ///< why it faulted
};

/// How a write ended.
struct DbWriteResult {
    enum class Status {
        Stored,    ///< the store keeps the new value
        NotFaster, ///< the store kept its own, faster record (the answer holds it)
        Queued,    ///< not delivered yet; waits in the outbox and is retried
        NoPlayer,  ///< nothing sent: no player is signed in, or the path was unsafe
        Refused,   ///< the store's rules refused it (logged, dropped)
    };
    Status status = Status::Refused;
    std::string body; ///< the store's answer, if any
};

} // namespace tv
