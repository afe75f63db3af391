#pragma once

#include "platform/db/Outbox.h"
#include "platform/db/RecordsEndpoint.h"
#include "platform/db/TokenSource.h"
#include "platform/db/TreeStore.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tv {

/// The records server over HTTP. Requests run in order on one worker thread; their answers
/// wait for Poll(). A write that fails for want of a connection, with a 5xx or a 429 goes to
/// the outbox (a file, kept across runs) and is retried there; a refusal by the rules is
/// answered at once and not retried. Tokens go in the Authorization header only, and a 401
/// is answered by one renewed token and one more try.
class HttpStore final : public TreeStore {
public:
    /// `server`: the records server and whom to trust there. `outboxFile`: where undelivered
    /// writes are kept.
    HttpStore(RecordsEndpoint server, std::unique_ptr<TokenSource> tokens, const std::filesystem::path& outboxFile);
    ~HttpStore() override;
    HttpStore(const HttpStore&) = delete;
    HttpStore& operator=(const HttpStore&) = delete;

    void Get(const DbPath& path, const TreeQuery& query, Done done) override;
    void Put(const DbPath& path, std::string body, Done done) override;
    void Poll() override;
    bool WaitIdle(std::chrono::milliseconds timeout) override;

    /// Writes waiting in the outbox (read on the worker, so exact once it is idle).
    std::size_t PendingWrites();

private:
    struct Job {
        std::function<StoreReply()> run;
        Done done;
    };
    struct Sent {
        bool answered = false;
        int status = 0;
        std::string body;
    };
    void WorkerLoop();
    Sent Send(const std::string& method, const std::string& target, const std::string& body);
    // Delivers one write: Answered, or Queued when it must be retried.
    StoreReply Deliver(const std::string& target, const std::string& body);
    void DeliverOutbox();

    RecordsEndpoint server_;
    std::unique_ptr<TokenSource> tokens_;
    Outbox outbox_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    int running_ = 0; // jobs taken by the worker and not yet answered
    std::deque<std::pair<Done, StoreReply>> answers_;
    std::size_t pendingWrites_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace tv
