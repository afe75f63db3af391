/*
 * Runs the shared storage suite on the SQLite backend and adds a check special to it: a database
 * file with an unexpected version mark is refused. That check makes a file, alters its
 * user_version through the plain SQLite API, and compares the bytes before and after the refused
 * opening.
 */
#include "platform/db/RecordStorageConformance.h"
#include "platform/db/SqliteRecordStorage.h"

#include <sqlite3.h>

#include "support/ScratchFolder.h"

#include <fstream>
#include <sstream>

namespace tv::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(Sqlite, RecordStorageConformance,
                         ::testing::Values(StorageBackend{"Sqlite",
                                                          [](const std::filesystem::path& folder) {
                                                              // The file name is fixed, so opening the same folder
                                                              // again reaches the same data, as the suite
                                                              // requires.
                                                              return std::make_unique<SqliteRecordStorage>(
                                                                  folder / "records.db");
                                                          }}),
                         BackendName);

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SqliteRecordStorageTest, RefusesAnotherProgramsDatabaseAndLeavesItAlone) {
    ScratchFolder folder("storage-foreign");
    const auto file = folder.path() / "prefs.db";
    {
        // Any SQLite file that is not ours: here one table of someone else's.
        SqliteRecordStorage made(file);
    }
    std::string before;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The tables stay as they were; the changed user_version alone must be enough for a
        // refusal.
        sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Read after sqlite3_close, so the change is already in the file.
        before = ReadAll(file);
    }
    try {
        SqliteRecordStorage refused(file);
        // Reached only when the constructor did not throw.
        ADD_FAILURE() << "opened a foreign database";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("not a records database"), std::string::npos);
    }
    // Being refused must not change a single byte, so the check has to come before any write to
    // the file.
    EXPECT_EQ(ReadAll(file), before);
}

} // namespace
} // namespace tv::testing
