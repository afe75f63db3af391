/*
 * Turns reads and writes on tree references into store requests, and store replies into results
 * for the caller. References and queries hold only a pointer to the database and a checked path; a
 * missing path is answered on the spot, and the rest goes through Read or Write. Those hand the
 * store a continuation that sorts out the reply. Successful reads also feed a table of last
 * answers, which serves later reads while the store is unreachable.
 */
#include "platform/db/Database.h"

#include "platform/core/Log.h"
#include "platform/db/JsonBody.h"

namespace tv {

namespace {

// Boards of 1000 records fit with room to spare.
constexpr std::size_t kMaxReplyBytes = 1u << 20;

DbReadResult Faulted(std::string error) {
    DbReadResult result;
    result.faulted = true;
    result.error = std::move(error);
    return result;
}

} // namespace

DbReference DbReference::Child(std::string_view key) const {
    // A dead reference stays dead down the chain, and only the step that broke it logs.
    if (!path_) return *this;
    auto child = path_->Child(key);
    if (!child) {
        const auto problem = DbPath::KeyProblem(key);
        // When the key itself has no problem, the depth limit is the only other reason for the
        // failure. The key is cut to 64 bytes to keep the log line short.
        Log::warning("records: no reference below \"" + path_->ToString() + "\" for key \"" +
                     std::string(key.substr(0, 64)) + "\": " + problem.value_or("path deeper than 32 keys"));
    }
    return DbReference(database_, std::move(child));
}

void DbReference::SetRawJsonValueAsync(std::string json, WriteDone done) const {
    if (!path_) {
        if (done) done(DbWriteResult{DbWriteResult::Status::NoPlayer, {}});
        return;
    }
    database_->Write(*path_, std::move(json), std::move(done));
}

void DbReference::GetValueAsync(ReadDone done) const {
    if (!path_) {
        // Runs before this call returns, as no request is sent.
        done(Faulted("no such reference"));
        return;
    }
    database_->Read(*path_, TreeQuery{}, {}, std::move(done));
}

DbQuery DbQuery::LimitToFirst(std::size_t limit) const {
    // Changes a copy, so the query it is called on keeps its own limit.
    DbQuery query = *this;
    query.limit_ = limit;
    return query;
}

void DbQuery::GetValueAsync(ReadDone done) const {
    if (!path_) {
        done(Faulted("no such reference"));
        return;
    }
    TreeQuery query;
    query.orderByTime = child_ == "Time";
    query.limit = limit_;
    if (!query.orderByTime) {
        done(Faulted("the store orders a race only by \"Time\", not \"" + child_ + "\""));
        return;
    }
    database_->Read(*path_, query, child_, std::move(done));
}

Database::Database(std::unique_ptr<TreeStore> store) : store_(std::move(store)) {}

void Database::Read(const DbPath& path, const TreeQuery& query, const std::string& orderBy, DbQuery::ReadDone done) {
    // Names the read in the table of last answers. The limit is part of the name, so a read of 10
    // children is never answered with the body kept for 100.
    const std::string readKey = path.ToUrl() + (query.orderByTime ? "?Time&" + std::to_string(query.limit) : "");
    const std::string key = path.Keys().empty() ? std::string() : path.Keys().back();
    // Captures copies of the strings, since the caller's path and order may be gone when the reply
    // arrives. The database itself is captured by pointer and must still exist then.
    store_->Get(path, query, [this, readKey, key, orderBy, done = std::move(done)](const StoreReply& reply) {
        std::string body;
        if (reply.outcome == StoreReply::Outcome::Answered && reply.status == 200) {
            body = reply.body;
            if (persistence_) lastAnswers_[readKey] = body;
        } else if (reply.outcome == StoreReply::Outcome::Unreachable && persistence_ && lastAnswers_.count(readKey)) {
            body = lastAnswers_[readKey];
        } else if (reply.outcome == StoreReply::Outcome::Answered) {
            // A refusal faults even when an earlier answer is kept: only an unreachable store
            // falls back to it.
            done(Faulted("refused with status " + std::to_string(reply.status) + ": " + reply.body));
            return;
        } else {
            done(Faulted("records store not reachable"));
            return;
        }
        std::string problem;
        // Kept bodies pass through the same parsing and size limit as fresh ones.
        auto value = ParseJsonBody(body, "records reply", kMaxReplyBytes, &problem);
        if (!value) {
            done(Faulted(problem));
            return;
        }
        DbReadResult result;
        result.completed = true;
        // Must be read before the value is moved into the snapshot below.
        const bool present = !value->is_null();
        result.snapshot = DataSnapshot(key, std::move(*value), present ? std::optional<std::string>(body) : std::nullopt,
                                       orderBy);
        done(result);
    });
}

void Database::Write(const DbPath& path, std::string json, DbReference::WriteDone done) {
    const std::string where = path.ToString();
    store_->Put(path, std::move(json), [where, done = std::move(done)](const StoreReply& reply) {
        DbWriteResult result;
        result.body = reply.body;
        switch (reply.outcome) {
        case StoreReply::Outcome::Queued: result.status = DbWriteResult::Status::Queued; break;
        case StoreReply::Outcome::Refused: result.status = DbWriteResult::Status::NoPlayer; break;
        // To the caller, a write that found no store looks the same as one still waiting to be
        // sent.
        case StoreReply::Outcome::Unreachable: result.status = DbWriteResult::Status::Queued; break;
        case StoreReply::Outcome::Answered:
            if (reply.status == 200) {
                result.status = DbWriteResult::Status::Stored;
            } else if (reply.status == 409) {
                result.status = DbWriteResult::Status::NotFaster;
            } else {
                result.status = DbWriteResult::Status::Refused;
                Log::warning("records: write to \"" + where + "\" refused (" + std::to_string(reply.status) +
                             "): " + reply.body.substr(0, 200));
            }
            break;
        }
        if (done) done(result);
    });
}

} // namespace tv
