#pragma once

#include "platform/db/DbPath.h"
#include "platform/db/RecordTree.h"

#include <chrono>
#include <functional>
#include <string>

namespace tv {

/// How a request to a store ended.
struct StoreReply {
    enum class Outcome {
        Answered,    ///< the store answered; see status
        Queued,      ///< a write that could not be delivered now waits in the outbox
        Unreachable, ///< a read that could not reach the store
        Refused,     ///< the client refused it before sending (bad path, no player)
    };
    Outcome outcome = Outcome::Answered;
    int status = 0;   ///< HTTP-style status when answered (200, 400, 403, 409, ...)
    std::string body; ///< JSON text of the answer when answered
};

/// Where the records tree is reached: the records server over HTTP or the embedded local
/// store. Requests complete in the background; their callbacks run inside Poll(), which the
/// game calls on its main thread.
class TreeStore {
public:
    using Done = std::function<void(const StoreReply&)>;
    virtual ~TreeStore() = default;

    virtual void Get(const DbPath& path, const TreeQuery& query, Done done) = 0;
    /// Sets the node at `path` to the raw JSON `body`.
    virtual void Put(const DbPath& path, std::string body, Done done) = 0;
    /// Runs the callbacks of the requests that have finished.
    virtual void Poll() = 0;
    /// Waits, on the wall clock and at most `timeout`, until no request is under way (writes
    /// waiting in the outbox do not count); then runs Poll(). True if nothing is under way.
    virtual bool WaitIdle(std::chrono::milliseconds timeout) = 0;
};

} // namespace tv
