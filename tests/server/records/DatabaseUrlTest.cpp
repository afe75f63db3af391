/*
 * Checks two functions that treat database locations as plain text, so no database is needed: one
 * masks passwords for display, the other returns a problem for an unusable location and nothing
 * for a good one.
 */
#include "server/records/OpenRecordStorage.h"
#include "server/records/PostgresRecordStorage.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(DatabaseUrlTest, PasswordsAreLeftOutOfWhatIsShown) {
    // A password can stand after the user name, in a query parameter of either letter case, or
    // quoted with a space inside. Entries without one must come back unchanged, `passfile`
    // included, since it holds a path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://torvane:s3cret@db:5432/records", "postgresql://torvane:***@db:5432/records"},
        {"postgres://u:p%40ss@db/records", "postgres://u:***@db/records"},
        {"postgresql://torvane@db/records?password=s3cret&sslmode=require",
         "postgresql://torvane@db/records?password=***&sslmode=require"},
        {"postgresql://db/records?sslmode=require&PASSWORD=s3cret", "postgresql://db/records?sslmode=require&password=***"},
        {"postgresql://torvane@db:5432/records", "postgresql://torvane@db:5432/records"},
        {"postgresql://db/records?passfile=/etc/torvane/pgpass", "postgresql://db/records?passfile=/etc/torvane/pgpass"},
        {"host=db password='a b' user=torvane", "host=db password=*** user=torvane"},
    };
    for (const auto& [url, shown] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(RedactedDatabaseUrl(url), shown);
    }
}

TEST(DatabaseUrlTest, OnlySqlitePathsAndPostgresUrlsNameAStorage) {
    for (const char* good : {"sqlite:/var/lib/records.db", "sqlite:records.db", "postgresql://db/records", "postgres://db/r"})
        EXPECT_FALSE(StorageLocationProblem(good)) << good;
    for (const char* bad : {"", "sqlite:", "records.db", "mysql://db/r", "postgresql:/db", "redis://x"})
        EXPECT_TRUE(StorageLocationProblem(bad)) << bad;
    // The message may quote the refused location, but not its password.
    const auto problem = StorageLocationProblem("mysql://u:hunter2@db/r");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->find("hunter2"), std::string::npos) << *problem;
}

} // namespace
} // namespace tv
