/*
 * Drives PreferenceStore through real files in a temporary folder per test, and through stores
 * never opened, which work in memory alone. A typical test writes through one store, lets it
 * close, then opens a second store on the same folder and checks what it reads. The damage tests
 * instead prepare prefs.db with raw bytes or SQL before opening, then compare the file, or the
 * copy set aside beside it, byte for byte with what was prepared. Closing the first store or
 * connection before the next step matters, since the following bytes or rows are read from disk.
 * LogCapture objects are created just before the calls whose messages are checked.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp dir, removed with everything in it afterwards.
class TempDir {
public:
    // Two random draws go into the name so that tests running at the same time are unlikely to
    // share a folder; create_directories would accept an existing one without complaint.
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("torvane-prefs-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing. A filesystem exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would own the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads in binary mode so that the result can be compared byte for byte. A file that cannot be
// opened gives an empty string rather than an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks at the folder itself, not at folders below it. Directory order is unspecified, so callers
// may index the result only when it has one element or when order does not matter.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// "prefs.db.corrupt-YYYYMMDD-HHMMSS", optionally followed by "-wal".
bool IsSetAsideName(std::string name) {
    // The prefix has 17 characters and the stamp 15: eight digits, a dash, six digits. A valid
    // name is thus 32 long once "-wal" is cut off, and its dash sits at index 17 + 8 = 25; every
    // other index from 17 to 31 must hold a digit.
    const std::string prefix = "prefs.db.corrupt-";
    if (name.ends_with("-wal")) name.resize(name.size() - 4);
    if (name.size() != prefix.size() + 15 || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const bool dash = i == prefix.size() + 8;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

// Runs SQL over a connection of its own, creating the file if it is absent. The assertions return
// from this helper only, so the calling test carries on after a failure here.
void ExecSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the result is asserted, so a failing statement does not keep the file open. A null message
    // is fine for sqlite3_free.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// A store of several pages: 200 entries of 100 bytes, flushed to the main file.
void WriteManyEntries(const fs::path& dir) {
    // 200 values of 100 bytes are 20000 bytes of text alone, more than four pages of 4096. The
    // damage tests depend on that to have whole pages of rows behind the first ones. The flush
    // moves the entries out of the WAL, so that they are in the bytes those tests read.
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir));
    for (int i = 0; i < 200; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'x'));
    store.Flush();
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    // A null value means the variable is to be unset, which differs from setting it to an empty
    // string. The old value is copied because the pointer from getenv may not survive the setenv
    // that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty optional records that the variable did not exist, so it is removed again instead of
    // being left behind as an empty one.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The store is never opened here: reading needs no file, and an absent key is not an error.
TEST(PreferenceStore, AbsentKeysReadAsTheGivenDefaultOrZero) {
    PreferenceStore store;
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", -7), -7);
    EXPECT_EQ(store.GetFloat("missing"), 0.f);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(PreferenceStore, AWriteIsVisibleToTheNextReadAtOnce) {
    TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("Scene", 4);
    EXPECT_EQ(store.GetInt("Scene"), 4);
    store.SetInt("Scene", 1);
    EXPECT_EQ(store.GetInt("Scene"), 1);
    store.SetFloat("Antialising", 3.f);
    EXPECT_EQ(store.GetFloat("Antialising"), 3.f);
    store.SetString("UserName", "Ann");
    store.SetString("UserName", "a much longer name than fits in a small string");
    EXPECT_EQ(store.GetString("UserName"), "a much longer name than fits in a small string");
    EXPECT_TRUE(store.HasKey("UserName"));
}

// Lookups neither fold case, trim nor collapse blanks: "Scene " and "RaceTime 1  0" with two
// spaces are keys of their own, and absent.
TEST(PreferenceStore, KeysAreCaseSensitiveAndKeptExactly) {
    PreferenceStore store;
    store.SetInt("Scene", 2);
    store.SetInt("RaceTime 1 0", 9);
    EXPECT_EQ(store.GetInt("scene", -1), -1);
    EXPECT_EQ(store.GetInt("Scene "), 0);
    EXPECT_EQ(store.GetInt("RaceTime 1 0"), 9);
    EXPECT_EQ(store.GetInt("RaceTime 1  0"), 0);
}

TEST(PreferenceStore, ValuesSurviveClosingAndReopening) {
    TempDir dir;
    // The length is given because a plain literal would end at the embedded NUL and leave only
    // "a".
    const std::string withNul("a\0b", 3);
    {
        // This store is closed by the end of its scope without a call to Flush, so the test also
        // shows that destruction alone saves pending changes.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        EXPECT_EQ(store.FilePath(), dir.path() / "prefs.db");
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetInt("overwritten", 1);
        store.SetInt("overwritten", 2);
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("negativeZero", -0.f);
        store.SetFloat("infinity", std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetString("empty", "");
        store.SetString("text", "0 2");
        store.SetString("unicode", "Тешка 🚗");
        store.SetString("nul", withNul);
        // The same key is written as text and then as an int. The later write must replace the
        // kind along with the value, or the read of 5 after reopening would fail as a mismatch.
        store.SetString("kindChanged", "was text");
        store.SetInt("kindChanged", 5);
        store.SetInt("deleted", 3);
        store.DeleteKey("deleted");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("overwritten"), 2);
    EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
    // Negative zero equals zero under ==, so only the sign bit can show that it survived. The
    // default of 1 has a clear sign bit, so a lost entry fails too.
    EXPECT_TRUE(std::signbit(store.GetFloat("negativeZero", 1.f)));
    EXPECT_EQ(store.GetFloat("infinity"), std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, hence isnan. A lost entry would read as the default 0 and
    // fail.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(store.HasKey("empty"));
    // The default "x" tells a stored empty string from a missing one.
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetString("text"), "0 2");
    EXPECT_EQ(store.GetString("unicode"), "Тешка 🚗");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetInt("kindChanged"), 5);
    EXPECT_FALSE(store.HasKey("deleted"));
    // Thirteen distinct keys remain: "overwritten" and "kindChanged" count once each despite two
    // writes, and "deleted" not at all.
    EXPECT_EQ(store.Size(), 13u);
}

TEST(PreferenceStore, FlushedValuesAreInTheMainFile) {
    TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetString("UserID", "player-42");
    store.Flush();
    // After a checkpoint a reader that ignores the WAL still sees the entry.
    sqlite3* db = nullptr;
    // The store is still open at this point; a separate read-only connection looks at the table
    // directly, so the result cannot come from the store's memory.
    ASSERT_EQ(sqlite3_open_v2((dir.path() / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = 'UserID'", -1, &select, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // Kind 2 marks a string. These numbers are part of the file format, so changing them would
    // make existing files unreadable.
    EXPECT_EQ(sqlite3_column_int(select, 0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), "player-42");
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST(PreferenceStore, AMovedStoreKeepsItsEntriesAndItsFile) {
    TempDir dir;
    PreferenceStore first;
    ASSERT_TRUE(first.Open(dir.path()));
    first.SetInt("Shadows", 2);
    // Covers move construction, then move assignment. After each move only the receiving store is
    // used, and writes made through it must reach the same file as the earlier ones.
    PreferenceStore second = std::move(first);
    EXPECT_EQ(second.GetInt("Shadows"), 2);
    second.SetInt("Effects", 1);
    PreferenceStore third;
    third = std::move(second);
    third.SetInt("Resolution", 0);
    third = PreferenceStore(); // closes the file
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path()));
    EXPECT_EQ(reopened.GetInt("Shadows"), 2);
    EXPECT_EQ(reopened.GetInt("Effects"), 1);
    // The default is 1 so that the stored 0 cannot be confused with an absent key.
    EXPECT_EQ(reopened.GetInt("Resolution", 1), 0);
}

TEST(PreferenceStore, ReadingAnotherKindReturnsTheDefaultAndLogsOncePerKey) {
    PreferenceStore store;
    store.SetString("UserID", "abc");
    store.SetInt("Scene", 3);
    LogCapture log;
    EXPECT_EQ(store.GetInt("UserID", 7), 7);
    EXPECT_EQ(store.GetInt("UserID", 8), 8);
    EXPECT_EQ(store.GetFloat("UserID", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("Scene", "d"), "d");
    // "UserID" was misread three times, twice as int and once as float, yet gives one message: the
    // limit is per key, not per pair of key and requested kind.
    EXPECT_EQ(log.count("'UserID'"), 1);
    EXPECT_EQ(log.count("'Scene'"), 1);
    EXPECT_TRUE(log.contains("'UserID' is stored as string but read as int"));
    // The stored entry is untouched.
    EXPECT_EQ(store.GetString("UserID"), "abc");
    EXPECT_EQ(store.GetInt("Scene"), 3);
}

TEST(PreferenceStore, AFileThatIsNotADatabaseIsReportedSetAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    std::string garbage(4096, '\0');
    // The pattern is fixed, so a failure can be repeated. It starts with the bytes 11, 48, 85,
    // which do not match the text every SQLite file begins with.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 251);
    WriteFile(file, garbage);
    // A leftover WAL must be moved away along with its database, or it would lie beside the fresh
    // prefs.db that takes the old one's place.
    WriteFile(dir.path() / "prefs.db-wal", "stale wal");

    LogCapture log;
    PreferenceStore store;
    // Damage that could be set aside is not a failure: Open returns true and the new, empty store
    // is saved to disk as usual.
    EXPECT_TRUE(store.Open(dir.path()));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.GetInt("Resolution", 1), 1);
    EXPECT_TRUE(log.contains(file.string()));

    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    for (const auto& p : aside) {
        EXPECT_TRUE(IsSetAsideName(p.filename().string())) << p;
        EXPECT_EQ(ReadFile(p), p.string().ends_with("-wal") ? "stale wal" : garbage);
    }

    // The fresh file works like any other.
    store.SetInt("Shadows", 0);
    store = PreferenceStore();
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path()));
    EXPECT_EQ(reopened.GetInt("Shadows", 1), 0);
}

TEST(PreferenceStore, ADatabaseWithDamagedPagesIsSetAsideUnchanged) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WriteManyEntries(dir.path());
    // Keep the header, scramble the rest of the first page (where the schema lives).
    std::string bytes = ReadFile(file);
    // The loop below overwrites up to byte 4095, so the file must be longer than one page. The
    // first 100 bytes are SQLite's file header and stay intact, so the file still looks like a
    // database and the damage shows only further in.
    ASSERT_GT(bytes.size(), 4096u);
    for (std::size_t i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(i * 13);
    WriteFile(file, bytes);

    LogCapture log;
    PreferenceStore store;
    EXPECT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_TRUE(log.contains(file.string()));
    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The comparison is with the scrambled bytes, not the healthy ones: the copy must hold what
    // Open found, without any repair or write.
    EXPECT_EQ(ReadFile(aside[0]), bytes);
}

TEST(PreferenceStore, ASecondDamagedFileInTheSameSecondDoesNotReplaceTheFirstCopy) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    for (const char* garbage : {"first garbage, long enough to not be a database header...........",
                                "second garbage, long enough to not be a database header.........."}) {
        // On the second round this replaces the database that the first round left in place. The
        // store closes at the end of each round, so it no longer holds the file. Both opens
        // normally fall in the same second, giving the two copies the same time stamp.
        WriteFile(file, garbage);
        PreferenceStore store;
        store.Open(dir.path());
    }
    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST(PreferenceStore, ADatabaseWithAForeignPrefsTableIsSetAsideNotOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // The table has the right name but the columns name and number instead of key, kind and value,
    // so the name alone must not be enough to accept it.
    ExecSql(file, "CREATE TABLE prefs (name TEXT, number INTEGER); INSERT INTO prefs VALUES ('x', 1);");
    const std::string before = ReadFile(file);
    LogCapture log;
    PreferenceStore store;
    EXPECT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_TRUE(log.contains("unreadable schema"));
    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), before);
}

TEST(PreferenceStore, RowsThatDoNotFitTheirKindAreSkippedAndTheRestIsKept) {
    TempDir dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.SetInt("good", 1);
    }
    // The first store is closed by now. Each row breaks one rule: 4294967296 is 2^32, beyond the
    // int32 maximum of 2147483647, and would become 0 if cut to 32 bits; 'seven' is text under the
    // int kind 0; 9 is no known kind.
    ExecSql(dir.path() / "prefs.db",
            "INSERT INTO prefs VALUES ('wide', 0, 4294967296);"
            "INSERT INTO prefs VALUES ('textAsInt', 0, 'seven');"
            "INSERT INTO prefs VALUES ('oddKind', 9, 1);");
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.GetInt("good"), 1);
    EXPECT_FALSE(store.HasKey("wide"));
    EXPECT_FALSE(store.HasKey("textAsInt"));
    EXPECT_FALSE(store.HasKey("oddKind"));
    EXPECT_TRUE(log.contains("'wide'"));
    EXPECT_TRUE(log.contains("'textAsInt'"));
    EXPECT_TRUE(log.contains("'oddKind'"));
    // Bad rows cost only themselves. The file stays in place, unlike one whose pages are damaged.
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
}

TEST(PreferenceStore, ADatabaseDamagedInItsRowsIsSetAsideAsItWasFound) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    WriteManyEntries(dir.path());
    ExecSql(file, "PRAGMA journal_mode=DELETE");  // as an older build left it: a switch to WAL writes the header
    // The schema page stays whole; the pages of rows behind it are scrambled.
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Starts at byte 8192, the third page, so the schema can still be read and the damage comes to
    // light only when the rows are. Open may already hold the file by then, yet must not have
    // altered it.
    for (std::size_t i = 2 * 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile(file, bytes);

    LogCapture log;
    PreferenceStore store;
    EXPECT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.Size(), 0u);
    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes) << "the copy set aside is the file as found";
}

// Stores that can be read but not written: their entries are used, changes stay in memory,
// the file is left exactly as it was, and the run is told once.
struct ReadOnlyStore {
    const char* name;
    const char* sql;     // makes the file from an empty one
    const char* reason;  // fragment of the one message
};

class PreferenceStoreReadOnly : public ::testing::TestWithParam<ReadOnlyStore> {};

TEST_P(PreferenceStoreReadOnly, UsesWhatCanBeReadAndSavesNothing) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    ExecSql(file, GetParam().sql);
    const std::string before = ReadFile(file);
    LogCapture log;
    PreferenceStore store;
    // False here means that changes will not be saved, not that the store is empty: the entry read
    // from the file is available next, and a write changes it in memory.
    EXPECT_FALSE(store.Open(dir.path()));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Scene"), 3);
    store.SetInt("Scene", 4);
    EXPECT_EQ(store.GetInt("Scene"), 4);
    // Counting the common prefix of the messages shows that neither the read nor the write after
    // Open adds another one.
    EXPECT_EQ(log.count("preferences: "), 1);
    EXPECT_TRUE(log.contains(file.string() + "' can be read but not written (")) << GetParam().name;
    EXPECT_TRUE(log.contains(GetParam().reason));
    EXPECT_TRUE(log.contains("will not be saved"));
    // Compared while the store is still open, after a SetInt. Even a switch of journal mode would
    // change the header and fail this.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
}

// Both cases hold the same entry, Scene = 3, so one test body serves them. The first is refused
// for its user_version of 2; the second has version 1, leaving the view as the only obstacle.
// GoogleTest puts each name into the test's name, so names must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreReadOnly,
    ::testing::Values(
        ReadOnlyStore{"NewerSchema",
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                      "INSERT INTO prefs VALUES ('Scene', 0, 3); PRAGMA user_version=2;",
                      "written by a newer version of the game (schema 2, ours 1)"},
        ReadOnlyStore{"PrefsIsAView",
                      "CREATE TABLE t (key TEXT, kind INTEGER, value); INSERT INTO t VALUES ('Scene', 0, 3);"
                      "CREATE VIEW prefs AS SELECT key, kind, value FROM t; PRAGMA user_version=1;",
                      "'prefs' is a view, not a table"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PreferenceStore, AnotherProgramsDatabaseIsSetAsideNotAdopted) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // There is no prefs table here at all. Creating one beside the foreign table would work in
    // SQLite, but would mix the preferences into someone else's file.
    ExecSql(file, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
    const std::string before = ReadFile(file);
    LogCapture log;
    PreferenceStore store;
    EXPECT_TRUE(store.Open(dir.path()));
    EXPECT_TRUE(log.contains("another program's database"));
    const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), before);
}

TEST(PreferenceStore, AFifoWhereTheFileShouldBeIsReportedWithoutWaiting) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type must be
    // known before anything opens it; otherwise this test would hang. The FIFO is left where it is
    // rather than set aside.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    LogCapture log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open(dir.path()));
    EXPECT_TRUE(log.contains(file.string() + "': not a regular file"));
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST(PreferenceStore, AFolderThatCannotBeCreatedFallsBackToMemory) {
    TempDir dir;
    // A regular file as parent makes creating the folder fail for every user, whereas missing
    // permissions would not stop root.
    WriteFile(dir.path() / "blocker", "a file where the folder should be");
    const fs::path wanted = dir.path() / "blocker" / "torvane";
    LogCapture log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open(wanted));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.contains(wanted.string()));
    store.SetInt("Scene", 2);
    EXPECT_EQ(store.GetInt("Scene"), 2);
}

TEST(PreferenceStore, OpeningInMemoryStartsEmptyAndTouchesNoFile) {
    TempDir dir;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("Scene", 2);
    // Switching to memory drops the entries held so far but must not lose the 2 already set: the
    // reopened store finds it on disk, and not the 3 set afterwards.
    store.OpenInMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("Scene"));
    store.SetInt("Scene", 3);
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(dir.path()));
    EXPECT_EQ(reopened.GetInt("Scene"), 2);
}

TEST(PreferenceStore, DefaultDataDirFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An XDG value counts only if it is an absolute path; empty, unset and relative ones fall
    // through to HOME. With neither variable the result is empty, leaving no folder to use.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/torvane"},
        {"", "/home/ann", "/home/ann/.local/share/torvane"},
        {nullptr, "/home/ann", "/home/ann/.local/share/torvane"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/torvane"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both variables are restored at the end of each round, so no case sees the values of the
        // one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // The messages replace null pointers with text because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(PreferenceStore::DefaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

} // namespace
} // namespace tv
