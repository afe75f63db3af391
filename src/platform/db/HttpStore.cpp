/*
 * Runs tree reads and writes as HTTP requests on one worker thread, so Get and Put return without
 * waiting for the network. They queue a job, WorkerLoop runs it and stores the reply, and Poll
 * calls the callbacks on its caller's thread. A write without a final answer moves to the outbox,
 * which the worker empties when no job waits. mutex_ guards the queues, the counters and the stop
 * flag; the outbox is used by the worker alone once the constructor is done.
 */
#include "platform/db/HttpStore.h"

#include "platform/core/Log.h"

#include <httplib.h>

namespace tv {

namespace {

// Other codes, such as 400 or 409, are final: the write is not kept for another try.
bool Retryable(int status) { return status == 429 || status >= 500; }

std::string Target(const DbPath& path, const TreeQuery& query) {
    std::string target = path.ToUrl();
    // %22 is an encoded quote, so with a limit of 10 the query reads orderBy="Time"&limit=10 once
    // decoded.
    if (query.orderByTime) target += "?orderBy=%22Time%22&limit=" + std::to_string(query.limit);
    return target;
}

std::string Why(bool answered, int status) {
    return answered ? "status " + std::to_string(status) : std::string("no connection");
}

} // namespace

HttpStore::HttpStore(RecordsEndpoint server, std::unique_ptr<TokenSource> tokens, const std::filesystem::path& outboxFile)
    : server_(std::move(server)), tokens_(std::move(tokens)), outbox_(outboxFile) {
    // Counts writes left by earlier runs, and is read before the worker starts to use the outbox.
    pendingWrites_ = outbox_.Size();
    worker_ = std::thread([this] { WorkerLoop(); });
}

HttpStore::~HttpStore() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, or the worker could test its wait condition, miss the change and
        // sleep on. Jobs already queued still run before join returns.
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void HttpStore::Get(const DbPath& path, const TreeQuery& query, Done done) {
    const std::string target = Target(path, query);
    // Only reads below the user root ask for a token; others go out unsigned.
    const bool signedRead = !path.Keys().empty() && path.Keys()[0] == RecordTree::kUserRoot;
    std::lock_guard lock(mutex_);
    jobs_.push_back({[this, target, signedRead] {
                         std::optional<std::string> token;
                         if (signedRead) token = tokens_->Token(false);
                         httplib::Client client = server_.Client(2, 5);
                         httplib::Headers headers;
                         if (token) headers.emplace("Authorization", "Bearer " + *token);
                         const auto result = client.Get(target.c_str(), headers);
                         if (!result) return StoreReply{StoreReply::Outcome::Unreachable, 0, {}};
                         return StoreReply{StoreReply::Outcome::Answered, result->status, result->body};
                     },
                     std::move(done)});
    changed_.notify_all();
}

void HttpStore::Put(const DbPath& path, std::string body, Done done) {
    const std::string target = path.ToUrl();
    std::lock_guard lock(mutex_);
    jobs_.push_back({[this, target, body = std::move(body)] { return Deliver(target, body); }, std::move(done)});
    changed_.notify_all();
}

HttpStore::Sent HttpStore::Send(const std::string& method, const std::string& target, const std::string& body) {
    Sent sent;
    // The second pass runs only after a 401, with a renewed token. If the first pass gets no
    // token, nothing is sent and the result counts as unanswered, so Deliver queues the write.
    for (bool renew : {false, true}) {
        const auto token = tokens_->Token(renew);
        if (!token) return sent;
        httplib::Client client = server_.Client(2, 5);
        const httplib::Headers headers{{"Authorization", "Bearer " + *token}};
        const auto result = method == "PUT" ? client.Put(target.c_str(), headers, body, "application/json")
                                            : client.Get(target.c_str(), headers);
        if (!result) return sent;
        sent = Sent{true, result->status, result->body};
        if (result->status != 401) break;
    }
    return sent;
}

StoreReply HttpStore::Deliver(const std::string& target, const std::string& body) {
    if (tokens_->PlayerId().empty()) return StoreReply{StoreReply::Outcome::Refused, 0, {}};
    const Sent sent = Send("PUT", target, body);
    if (sent.answered && !Retryable(sent.status)) return StoreReply{StoreReply::Outcome::Answered, sent.status, sent.body};
    outbox_.Add(target, body, Outbox::Clock::now());
    {
        std::lock_guard lock(mutex_);
        // PendingWrites may be called from another thread, so it reads this copy and leaves the
        // outbox to the worker.
        pendingWrites_ = outbox_.Size();
    }
    Log::warning("records: write to " + target + " not delivered (" + Why(sent.answered, sent.status) +
                 "); kept in the outbox, retried in 1 s");
    return StoreReply{StoreReply::Outcome::Queued, sent.status, sent.body};
}

void HttpStore::DeliverOutbox() {
    while (auto entry = outbox_.NextDue(Outbox::Clock::now())) {
        const Sent sent = Send("PUT", entry->path, entry->body);
        if (!sent.answered || Retryable(sent.status)) {
            outbox_.Postpone(*entry, Outbox::Clock::now());
            Log::info("records: outbox write to " + entry->path + " still not delivered (" +
                      Why(sent.answered, sent.status) + "); next try in " +
                      std::to_string(Outbox::DelayAfter(entry->attempts + 2).count()) + " s");
            // Ending the pass here lets WorkerLoop run waiting jobs before it tries the next due
            // entry.
            break;
        }
        outbox_.Remove(entry->id);
        if (sent.status == 200 || sent.status == 409) {
            Log::info("records: outbox write to " + entry->path + " delivered (" + std::to_string(sent.status) + ")");
        } else {
            Log::warning("records: outbox write to " + entry->path + " refused (" + std::to_string(sent.status) +
                         "), dropped: " + sent.body.substr(0, 200));
        }
    }
    std::lock_guard lock(mutex_);
    pendingWrites_ = outbox_.Size();
}

void HttpStore::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        const auto due = outbox_.EarliestDue();
        const auto ready = [&] { return stopping_ || !jobs_.empty(); };
        if (due) {
            // A waiting job meets the condition at once, so jobs go ahead of due outbox entries.
            changed_.wait_until(lock, *due, ready);
        } else {
            changed_.wait(lock, ready);
        }
        if (jobs_.empty()) {
            if (stopping_) return; // undelivered writes stay in the outbox file
            // With no job and no stop, the wait ended because an entry fell due. DeliverOutbox
            // locks mutex_ itself, so it must be free here.
            lock.unlock();
            DeliverOutbox();
            lock.lock();
            continue;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Keeps WaitIdle from seeing an idle store while a job is off the queue but unanswered.
        ++running_;
        lock.unlock();
        StoreReply reply = job.run();
        lock.lock();
        answers_.emplace_back(std::move(job.done), std::move(reply));
        --running_;
        changed_.notify_all();
    }
}

void HttpStore::Poll() {
    std::deque<std::pair<Done, StoreReply>> answers;
    {
        std::lock_guard lock(mutex_);
        // The callbacks run after the lock is released, since one that calls Get or Put would
        // otherwise deadlock.
        answers.swap(answers_);
    }
    for (auto& [done, reply] : answers) {
        if (done) done(reply);
    }
}

bool HttpStore::WaitIdle(std::chrono::milliseconds timeout) {
    bool idle = false;
    {
        std::unique_lock lock(mutex_);
        // Outbox entries are not counted, so this can be true while writes are still pending
        // there.
        idle = changed_.wait_for(lock, timeout, [&] { return jobs_.empty() && running_ == 0; });
    }
    Poll();
    return idle;
}

std::size_t HttpStore::PendingWrites() {
    std::lock_guard lock(mutex_);
    return pendingWrites_;
}

} // namespace tv
