#pragma once

#include "platform/db/DbPath.h"
#include "platform/db/RecordStorage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// A read's options: the child to order by (only "Time" is known) and the most children.
struct TreeQuery {
    bool orderByTime = false;
    std::size_t limit = 1000; ///< 1-1000

    /// Reads the raw (already URL-decoded) `orderBy` and `limit` parameters; nothing, with
    /// `problem` naming the parameter, when one is bad. orderBy is the child's name as a JSON
    /// string ("\"Time\""); the bare name is accepted too.
    static std::optional<TreeQuery> Parse(const std::optional<std::string>& orderBy,
                                          const std::optional<std::string>& limit, std::string* problem);
};

/// The answer to one request, as the HTTP layer sends it: a status and a JSON body.
struct TreeReply {
    int status = 200;
    std::string body; ///< the node, "null", the stored record, or {"error":"..."}
};

/// The records tree with its rules, over one storage. The HTTP server and the game's
/// embedded store both go through here, so they answer alike.
///
/// Writable: "RaceTimers 1"/<race>/<player> with race "1".."races" and "Users"/<player>, only
/// by `player` itself. Readable: race nodes and below by anyone, "Users"/<player> by its
/// owner; the root, "RaceTimers 1" whole and "Users" whole by nobody. A refused request
/// changes nothing.
class RecordTree {
public:
    static constexpr std::string_view kRaceRoot = "RaceTimers 1";
    static constexpr std::string_view kUserRoot = "Users";

    RecordTree(RecordStorage& storage, int races) : storage_(storage), races_(races) {}

    /// `reader` is the asking player's id, empty when not signed in.
    TreeReply Get(const DbPath& path, const TreeQuery& query, std::string_view reader) const;
    /// `writer` is the writing player's id; `body` the raw JSON.
    TreeReply Put(const DbPath& path, std::string_view body, std::string_view writer);

    /// {"error":"<message>"}
    static std::string ErrorBody(std::string_view message);

private:
    bool IsRace(std::string_view key) const;

    RecordStorage& storage_;
    int races_;
};

} // namespace tv
