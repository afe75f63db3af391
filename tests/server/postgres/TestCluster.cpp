/*
 * Finds the PostgreSQL cluster through two one-line files in a directory fixed at compile time,
 * and runs single statements on it. Url does the lookup: the global environment calls it before
 * the tests run to skip or fail them, and Database calls it again to build an address. Query opens
 * and closes a connection of its own per call, so no session state carries over.
 */
#include "server/postgres/TestCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tv::testing {

namespace {

// An absent file gives "" just as an empty one does, and Url relies on that.
std::string ReadLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

struct ConnCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultCloser {
    void operator()(PGresult* result) const { PQclear(result); }
};

class ClusterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string reason;
        if (TestCluster::Url(reason)) return;
        if (std::getenv("CI")) FAIL() << "no PostgreSQL for the tests: " << reason;
        GTEST_SKIP() << "no PostgreSQL for the tests: " << reason;
    }
};

// Registered during static initialisation, before the tests start; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

} // namespace

std::optional<std::string> TestCluster::Url(std::string& reason) {
    const std::filesystem::path dir = TORVANE_PG_CLUSTER_DIR;
    // Read first, so a recorded reason wins even if a `url` file exists too.
    if (const auto missing = ReadLine(dir / "missing"); !missing.empty()) {
        reason = missing;
        return std::nullopt;
    }
    const auto url = ReadLine(dir / "url");
    if (url.empty()) {
        reason = "no cluster in " + dir.string() + " (ctest starts one with the postgres_cluster_start fixture)";
        return std::nullopt;
    }
    return url;
}

std::string TestCluster::Query(const std::string& url, const std::string& sql) {
    std::unique_ptr<PGconn, ConnCloser> connection(PQconnectdb(url.c_str()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(url + ": " + PQerrorMessage(connection.get()));
    std::unique_ptr<PGresult, ResultCloser> result(PQexec(connection.get(), sql.c_str()));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQerrorMessage(connection.get()));
    // No rows, a plain command and a NULL first value all come back as "".
    if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0) return "";
    return PQgetvalue(result.get(), 0, 0);
}

std::string TestCluster::Database(const std::string& name) {
    std::string reason;
    const auto url = Url(reason);
    if (!url) throw std::runtime_error(reason);
    // PostgreSQL has no IF NOT EXISTS for CREATE DATABASE, hence the lookup first.
    if (Query(*url + "/postgres", "SELECT 1 FROM pg_database WHERE datname = '" + name + "'").empty()) {
        try {
            Query(*url + "/postgres", "CREATE DATABASE \"" + name + "\"");
        } catch (const std::runtime_error&) {
            // Made by another test process in between: fine.
            if (Query(*url + "/postgres", "SELECT 1 FROM pg_database WHERE datname = '" + name + "'").empty()) throw;
        }
    }
    return *url + "/" + name;
}

std::string TestCluster::DatabaseFor(const std::filesystem::path& folder) {
    std::ostringstream name;
    // The leading letter keeps the name from starting with a digit; 16 hex digits at most follow
    // for a 64-bit hash.
    name << "t" << std::hex << std::hash<std::string>{}(folder.string());
    return Database(name.str());
}

} // namespace tv::testing
