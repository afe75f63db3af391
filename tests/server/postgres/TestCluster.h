#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tv::testing {

/// The throwaway PostgreSQL cluster that CTest's fixture (tests/server/postgres/cluster)
/// starts for this run. Every test of this executable needs it: the environment below skips
/// them all, saying why, when there is none, and fails them with CI set.
class TestCluster {
public:
    /// The cluster's URL without a database, or nothing with `reason` set.
    static std::optional<std::string> Url(std::string& reason);

    /// The URL of database `name` (made if missing) on the cluster; throws when it cannot.
    static std::string Database(const std::string& name);

    /// A database of its own for a test's scratch folder: the same folder, the same database.
    static std::string DatabaseFor(const std::filesystem::path& folder);

    /// Runs `sql` on database `url`; the first column of the first row, "" for none.
    static std::string Query(const std::string& url, const std::string& sql);
};

} // namespace tv::testing
