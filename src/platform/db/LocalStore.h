#pragma once

#include "platform/db/RecordTree.h"
#include "platform/db/SqliteRecordStorage.h"
#include "platform/db/TreeStore.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

namespace tv {

/// The embedded records store: the same tree and rules as the records server, in a SQLite
/// file of the data folder, with the local player as the only writer. Used when no server is
/// configured, so every records screen works offline. Answers come in the next Poll(), as a
/// server's would.
class LocalStore final : public TreeStore {
public:
    /// Opens `file`; a damaged one is set aside as "<file>.corrupt" (logged) and a new one
    /// made. `player` is the local player's id ("" before one exists: writes send nothing).
    LocalStore(const std::filesystem::path& file, std::string player, int races = 10);

    void Get(const DbPath& path, const TreeQuery& query, Done done) override;
    void Put(const DbPath& path, std::string body, Done done) override;
    void Poll() override;
    bool WaitIdle(std::chrono::milliseconds timeout) override;

private:
    std::unique_ptr<SqliteRecordStorage> storage_;
    std::unique_ptr<RecordTree> tree_;
    std::string player_;
    std::deque<std::pair<Done, StoreReply>> answers_;
};

} // namespace tv
