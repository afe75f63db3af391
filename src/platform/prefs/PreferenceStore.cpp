/*
 * Serves preferences from a map in memory and passes each change on to a database when one is
 * open. Open starts from an empty store, fills the map row by row through a callback, and tries
 * once more after moving a damaged file away. Setters change the map first, then the database,
 * then tell the observer, so a failed write still leaves the new value readable. Failures are
 * logged rather than thrown to the caller, with repeats held back by a flag and a set of keys.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

namespace tv {

namespace {

namespace fs = std::filesystem;

// Treats a variable set to nothing like an unset one, so the caller moves on to its next choice.
// The pointer belongs to the environment and is not to be freed.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// Local time, since the name is meant for the person looking in the folder.
std::string TimestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits, a dash and six digits make 15 characters plus the terminator for a four-digit
    // year, so 32 bytes are enough.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name counts as taken if just a side file has it, since SQLite would pair that leftover with a
// database renamed to `base`.
bool AnyExists(const fs::path& base) {
    std::error_code ec;
    return fs::exists(base, ec) || fs::exists(fs::path(base.string() + "-wal"), ec) ||
           fs::exists(fs::path(base.string() + "-shm"), ec);
}

} // namespace

std::string PreferenceStore::DefaultDataDir() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return (fs::path(xdg) / "torvane").string();
    }
    if (const char* home = NonEmptyEnv("HOME")) {
        return (fs::path(home) / ".local" / "share" / "torvane").string();
    }
    // Open refuses an empty folder and stays in memory, so this result can be passed straight to
    // it.
    return {};
}

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

// Also the reset that Open begins with. Forgetting the logged keys lets a mismatch be reported
// again for the newly loaded entries; the observer stays set.
void PreferenceStore::OpenInMemory() {
    db_.Close();
    entries_.clear();
    mismatchLogged_.clear();
    writeFailing_ = false;
}

fs::path PreferenceStore::FilePath() const { return db_.IsOpen() ? db_.File() : fs::path(); }

bool PreferenceStore::Open(const fs::path& dir) {
    // Comes before every check, so the early returns below leave an empty store with no file
    // behind it.
    OpenInMemory();
    const std::string memoryOnly = "; preferences are kept in memory for this run";
    if (dir.empty()) {
        Log::error("preferences: no data folder given" + memoryOnly);
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) {
        Log::error("preferences: cannot create the data folder '" + dir.string() + "': " + ec.message() +
                   memoryOnly);
        return false;
    }

    const fs::path file = dir / kFileName;
    // Used for both attempts to open. If a key is delivered twice, the later value wins.
    auto sink = [this](std::string key, PrefValue value) {
        entries_.insert_or_assign(std::move(key), std::move(value));
    };
    PrefsDatabase::OpenResult result = db_.Open(file, sink);
    if (result.status == PrefsDatabase::Status::Corrupt) {
        // Rows delivered before the damage was noticed are dropped, so they don't mix with the
        // fresh database.
        entries_.clear();
        Log::error("preferences: '" + file.string() + "' is damaged or not a preferences database (" +
                   result.message + ")");
        if (!SetAside(file)) {
            Log::error("preferences: '" + file.string() + "' was left in place" + memoryOnly);
            return false;
        }
        // This result passes through the same checks below. A second Corrupt ends in the last
        // branch as a plain failure, so there is no endless retry.
        result = db_.Open(file, sink);
    }
    // Unlike the other failures, this one keeps the loaded entries, though the return value is
    // still false.
    if (result.status == PrefsDatabase::Status::ReadOnly) {
        // What could be read is used; only the saving is lost, and the player is told once.
        Log::error("preferences: '" + file.string() + "' can be read but not written (" + result.message +
                   "); changes are kept in memory for this run and will not be saved");
        return false;
    }
    if (result.status != PrefsDatabase::Status::Ok) {
        entries_.clear();
        Log::error("preferences: cannot use '" + file.string() + "': " + result.message + memoryOnly);
        return false;
    }
    return true;
}

// Returns true only if the main file was moved and no -wal file is known to remain beside the old
// name; Open creates a new database there only then.
bool PreferenceStore::SetAside(const fs::path& file) {
    const std::string stamp = TimestampNow();
    // The first name tried has no counter; if it is taken, the loop tries the same name ending in
    // -2, then -3, until one is free.
    fs::path base = file.string() + ".corrupt-" + stamp;
    // Two failures within one second must not overwrite the first copy.
    for (int n = 2; AnyExists(base); ++n) base = file.string() + ".corrupt-" + stamp + "-" + std::to_string(n);

    std::error_code ec;
    // The main file goes first, so if it can't be moved the side files still stand next to it.
    fs::rename(file, base, ec);
    if (ec) {
        Log::error("preferences: cannot rename '" + file.string() + "' to '" + base.string() + "': " + ec.message());
        return false;
    }
    Log::error("preferences: set '" + file.string() + "' aside as '" + base.string() +
               "'; starting with default preferences");
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        // The suffix follows the whole new name, because SQLite looks for side files by appending
        // to the database's name.
        const fs::path target = base.string() + suffix;
        fs::rename(side, target, ec);
        if (ec) {
            // The main file is already out of the way; a fresh database ignores a stray
            // -shm, but a stray -wal would be replayed into it, so that one must move.
            Log::error("preferences: cannot rename '" + side.string() + "' to '" + target.string() +
                       "': " + ec.message());
            if (std::string_view(suffix) == "-wal") return false;
        }
    }
    return true;
}

// Null means either no entry or an entry of another kind; the getters answer both with the
// default. The pointer leads into the map, so it must not be kept across a later write or delete.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (const T* value = std::get_if<T>(&it->second)) return value;
    // An empty value of type T is built just to obtain its kind code from the variant's index.
    ReportKindMismatch(key, KindOf(PrefValue(std::in_place_type<T>)), KindOf(it->second));
    return nullptr;
}

// Only the key is remembered, not the kind asked for: if an int is read as a float and later as a
// string, just the first read is logged.
void PreferenceStore::ReportKindMismatch(std::string_view key, PrefKind asked, PrefKind stored) const {
    if (mismatchLogged_.find(key) != mismatchLogged_.end()) return;
    mismatchLogged_.emplace(key);
    Log::error("preferences: '" + std::string(key) + "' is stored as " + PrefKindName(stored) + " but read as " +
               PrefKindName(asked) + "; the default is used");
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value ? *value : defaultValue;
}

// Returns a copy, so the caller's text survives later changes to the entry.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Store(key, PrefValue(std::in_place_index<0>, value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) { Store(key, PrefValue(value)); }

// The short path needs an existing string entry. A missing key, or one holding a number, goes
// through Store, which can add the entry or change its kind.
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value); // reuses the entry's buffer
            if (db_.IsOpen()) ReportWrite(db_.Write(key, it->second), key);
            if (observer_) observer_(key, it->second);
            return;
        }
    }
    Store(key, PrefValue(std::string(value)));
}

// Both branches leave `it` at the stored entry, so the database and the observer get the value
// from the map after `value` has been moved from.
void PreferenceStore::Store(std::string_view key, PrefValue value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (db_.IsOpen()) ReportWrite(db_.Write(key, it->second), key);
    // Runs whether or not the database took the write, and in memory-only mode too.
    if (observer_) observer_(key, it->second);
}

// Deleting an absent key touches nothing, and the observer is not told of deletions. `key` is read
// again after the erase, so it must not be a view of the erased entry's own text.
void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    if (db_.IsOpen()) ReportWrite(db_.Remove(key), key);
}

// Shared by writes and removals. The results fail, fail, ok, fail log twice: at the first failure
// and at the one after the recovery.
void PreferenceStore::ReportWrite(bool ok, std::string_view key) {
    // A full disk would fail every write; say so once, and again after it recovers.
    if (ok) {
        writeFailing_ = false;
        return;
    }
    if (writeFailing_) return;
    writeFailing_ = true;
    Log::error("preferences: cannot write '" + std::string(key) + "' to '" + db_.File().string() +
               "': " + db_.LastError() + "; the value is kept for this run");
}

// Does nothing for a store in memory. A failure is only logged and leaves `writeFailing_` alone,
// so it doesn't silence the next write error.
void PreferenceStore::Flush() {
    if (db_.IsOpen() && !db_.Checkpoint()) {
        Log::error("preferences: cannot flush '" + db_.File().string() + "': " + db_.LastError());
    }
}

} // namespace tv
