#pragma once

#include "platform/db/DbResults.h"
#include "platform/db/TreeStore.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

class Database;

/// A read of a node's children ordered by the value of one child, at most `limit` of them.
class DbQuery {
public:
    using ReadDone = std::function<void(const DbReadResult&)>;

    DbQuery LimitToFirst(std::size_t limit) const;
    /// Reads the node; `done` runs on the main thread, inside Database::Poll().
    void GetValueAsync(ReadDone done) const;

private:
    friend class DbReference;
    DbQuery(Database* database, std::optional<DbPath> path, std::string child)
        : database_(database), path_(std::move(path)), child_(std::move(child)) {}
    Database* database_;
    std::optional<DbPath> path_;
    std::string child_;
    std::size_t limit_ = 1000;
};

/// A place in the records tree. Built only from checked keys: a child with an empty or
/// unsafe key is a dead reference, whose reads fault and whose writes send nothing.
class DbReference {
public:
    using ReadDone = std::function<void(const DbReadResult&)>;
    using WriteDone = std::function<void(const DbWriteResult&)>;

    /// The reference one key further down; dead (and one log line) if `key` breaks the key rules.
    DbReference Child(std::string_view key) const;
    bool Valid() const { return path_.has_value(); }
    /// The path, when valid.
    const std::optional<DbPath>& Path() const { return path_; }

    /// Replaces the node with the raw JSON `json`. Fire-and-forget for the game; `done`, if
    /// given, runs on the main thread with the outcome.
    void SetRawJsonValueAsync(std::string json, WriteDone done = {}) const;
    /// Reads the node with its children in key order.
    void GetValueAsync(ReadDone done) const;
    /// A read of the children ordered by `child`.
    DbQuery OrderByChild(std::string child) const { return DbQuery(database_, path_, std::move(child)); }

private:
    friend class Database;
    DbReference(Database* database, std::optional<DbPath> path) : database_(database), path_(std::move(path)) {}
    Database* database_;
    std::optional<DbPath> path_;
};

/// The game's handle on the records tree: one store (the records server or the embedded
/// local store) and the on-device persistence switch. Lives as long as the references
/// made from it; one per engine.
class Database {
public:
    explicit Database(std::unique_ptr<TreeStore> store);

    DbReference RootReference() { return DbReference(this, DbPath()); }

    /// With persistence on, a read that cannot reach the store is answered from the last
    /// answer to the same read, if there was one. Off, such a read faults.
    void SetPersistenceEnabled(bool enabled) { persistence_ = enabled; }
    bool PersistenceEnabled() const { return persistence_; }

    /// Runs the continuations of finished requests; call once a frame on the main thread.
    void Poll() { store_->Poll(); }
    /// Waits on the wall clock, at most `timeout`, for the requests under way; see TreeStore.
    bool WaitIdle(std::chrono::milliseconds timeout) { return store_->WaitIdle(timeout); }

    TreeStore& Store() { return *store_; }

private:
    friend class DbReference;
    friend class DbQuery;
    void Read(const DbPath& path, const TreeQuery& query, const std::string& orderBy, DbQuery::ReadDone done);
    void Write(const DbPath& path, std::string json, DbReference::WriteDone done);

    std::unique_ptr<TreeStore> store_;
    bool persistence_ = true;
    std::map<std::string, std::string> lastAnswers_; // read (url and query) -> body
};

} // namespace tv
