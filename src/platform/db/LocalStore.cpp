/*
 * Answers reads and writes from a local SQLite file through a RecordTree, within the call itself.
 * The replies still wait in answers_ until Poll runs the callbacks, so callers see the same order
 * of events as with a remote store. If the storage cannot be opened, tree_ stays null and reads
 * are answered Unreachable. Nothing here locks, so all calls must come from one thread.
 */
#include "platform/db/LocalStore.h"

#include "platform/core/Log.h"

namespace tv {

namespace {

std::unique_ptr<SqliteRecordStorage> OpenOrSetAside(const std::filesystem::path& file) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    try {
        return std::make_unique<SqliteRecordStorage>(file);
    } catch (const StorageError& failure) {
        const auto aside = std::filesystem::path(file.string() + ".corrupt");
        Log::error(std::string(failure.what()) + "; set aside as " + aside.filename().string() +
                   ", local records start empty");
        std::filesystem::rename(file, aside, error);
        // SQLite finds these side files by name, so they move with the database and cannot be
        // taken for the new file's. They may not exist, so rename errors are ignored.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::rename(file.string() + suffix, aside.string() + suffix, error);
        }
    }
    try {
        return std::make_unique<SqliteRecordStorage>(file);
    } catch (const StorageError& failure) {
        Log::error(std::string(failure.what()) + "; local records are off for this run");
        return nullptr;
    }
}

} // namespace

LocalStore::LocalStore(const std::filesystem::path& file, std::string player, int races)
    : storage_(OpenOrSetAside(file)), player_(std::move(player)) {
    // The tree works on *storage_, which is declared before it and so outlives it on destruction.
    if (storage_) tree_ = std::make_unique<RecordTree>(*storage_, races);
}

void LocalStore::Get(const DbPath& path, const TreeQuery& query, Done done) {
    if (!tree_) {
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Unreachable, 0, {}});
        return;
    }
    try {
        const TreeReply reply = tree_->Get(path, query, player_);
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Answered, reply.status, reply.body});
    } catch (const StorageError& failure) {
        Log::error(failure.what());
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Unreachable, 0, {}});
    }
}

void LocalStore::Put(const DbPath& path, std::string body, Done done) {
    // Tested before the tree, so without a player the answer is Refused even when storage is off.
    if (player_.empty()) {
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Refused, 0, {}});
        return;
    }
    if (!tree_) {
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Unreachable, 0, {}});
        return;
    }
    try {
        const TreeReply reply = tree_->Put(path, body, player_);
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Answered, reply.status, reply.body});
    } catch (const StorageError& failure) {
        Log::error(failure.what());
        answers_.emplace_back(std::move(done), StoreReply{StoreReply::Outcome::Unreachable, 0, {}});
    }
}

void LocalStore::Poll() {
    std::deque<std::pair<Done, StoreReply>> answers;
    // A callback may call Get or Put; its reply then joins the emptied queue for the next Poll and
    // leaves this loop's deque untouched.
    answers.swap(answers_);
    for (auto& [done, reply] : answers) {
        if (done) done(reply);
    }
}

bool LocalStore::WaitIdle(std::chrono::milliseconds) {
    Poll();
    return true;
}

} // namespace tv
