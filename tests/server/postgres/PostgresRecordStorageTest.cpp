// The PostgreSQL backend against the same conformance suite as SQLite, on a throwaway
// cluster, and what only a shared database server has: a schema version, a password kept
// out of messages.

#include "platform/db/RecordStorageConformance.h"
#include "server/postgres/TestCluster.h"
#include "server/records/PostgresRecordStorage.h"

#include "support/ScratchFolder.h"

namespace tv::testing {
namespace {

// The suite gives a backend nothing but a folder. DatabaseFor turns that folder into a database
// URL, so the shared tests need not know that no file is involved.
INSTANTIATE_TEST_SUITE_P(Postgres, RecordStorageConformance,
                         ::testing::Values(StorageBackend{"Postgres",
                                                          [](const std::filesystem::path& folder) {
                                                              return std::make_unique<PostgresRecordStorage>(
                                                                  TestCluster::DatabaseFor(folder), 4);
                                                          }}),
                         BackendName);

// Uses try and catch instead of EXPECT_THROW because the message is checked as well. ADD_FAILURE
// is reached only if the constructor accepts the schema.
TEST(PostgresRecordStorageTest, ANewerSchemaIsRefusedAndLeftAsItIs) {
    ScratchFolder folder("pg-schema");
    const auto url = TestCluster::DatabaseFor(folder.path());
    {
        // The first opening creates the tables. The block closes this storage before the version
        // is changed beneath it.
        PostgresRecordStorage made(url, 1);
        made.KeepIfFaster("1", RaceRecord{"p", "N", "70000", "1"});
    }
    TestCluster::Query(url, "UPDATE records_schema SET version = 2");
    try {
        PostgresRecordStorage refused(url, 1);
        ADD_FAILURE() << "opened a newer schema";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("schema version 2 is newer"), std::string::npos) << error.what();
    }
    // Asked of the database directly, since the storage refuses to open it. Both the version and
    // the record must be as they were.
    EXPECT_EQ(TestCluster::Query(url, "SELECT version FROM records_schema"), "2");
    EXPECT_EQ(TestCluster::Query(url, "SELECT time FROM race_records WHERE player = 'p'"), "70000");
}

// A users table with other columns already exists, so the constructor must throw without altering
// it.
TEST(PostgresRecordStorageTest, AForeignTableOfTheSameNameStopsTheStartUntouched) {
    ScratchFolder folder("pg-foreign");
    const auto url = TestCluster::DatabaseFor(folder.path());
    TestCluster::Query(url, "CREATE TABLE users (id integer); INSERT INTO users VALUES (42)");
    EXPECT_THROW(PostgresRecordStorage(url, 1), StorageError);
    EXPECT_EQ(TestCluster::Query(url, "SELECT id FROM users"), "42");
    // to_regclass gives NULL for a table that does not exist, so "t" means the failed start left
    // no race_records behind, not even an empty one.
    EXPECT_EQ(TestCluster::Query(url, "SELECT to_regclass('race_records') IS NULL"), "t");
}

TEST(PostgresRecordStorageTest, AFailedConnectionNamesTheDatabaseButNotItsPassword) {
    std::string reason;
    const auto cluster = TestCluster::Url(reason);
    ASSERT_TRUE(cluster);
    // The cluster's own port with a database that does not exist.
    const std::string url = "postgresql://torvane:hunter2@" + cluster->substr(cluster->find('@') + 1) + "/no_such_db";
    try {
        PostgresRecordStorage storage(url, 1);
        ADD_FAILURE() << "connected to a missing database";
    } catch (const StorageError& error) {
        const std::string message = error.what();
        // The message must still say which database was meant, so dropping the URL altogether
        // would not pass.
        EXPECT_NE(message.find("no_such_db"), std::string::npos) << message;
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
    }
}

} // namespace
} // namespace tv::testing
