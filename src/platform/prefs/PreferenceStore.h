#pragma once

#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PrefsDatabase.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tv {

/// The device's key-value preferences: 32-bit ints, 32-bit floats and strings by
/// case-sensitive text key, kept in "prefs.db" (SQLite, WAL) in the data folder.
///
/// Every entry is loaded into memory when the store opens; reads never touch SQLite and do
/// not allocate for the lookup. A write updates the copy at once, so the next read sees it,
/// and goes straight through to SQLite as its own transaction; the operating system makes it
/// durable soon after, and Flush() forces it to disk.
///
/// Each entry keeps the kind it was last written with. Writing a key with another kind
/// replaces the entry. Reading a key as another kind than stored returns the caller's default
/// and logs one error per key for the life of the store.
///
/// A file that is damaged or not a database is never emptied: it is logged, renamed to
/// "prefs.db.corrupt-YYYYMMDD-HHMMSS" (its -wal/-shm files alongside as
/// "...-HHMMSS-wal"/"-shm", so the set still opens as one database) and a fresh file is
/// started; nothing is written to such a file before it is set aside, and a database of
/// another program (tables but no prefs table) is set aside the same way. A store that can be
/// read but not written (read-only file or folder, "prefs" a view, a newer schema, which is
/// never downgraded) gives its entries; changes stay in memory for this run, said once. A
/// FIFO or device in the file's place, or a folder that cannot be created, leaves the store
/// in memory only.
///
/// A default-constructed store is empty and in memory. Owned value: move it, don't share it.
class PreferenceStore {
public:
    /// Name of the database file inside the data folder.
    static constexpr std::string_view kFileName = "prefs.db";

    /// $XDG_DATA_HOME/torvane when XDG_DATA_HOME is an absolute path, otherwise
    /// $HOME/.local/share/torvane; empty if neither variable is usable.
    static std::string DefaultDataDir();

    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Closes any current file, creates `dir` if needed and opens `dir`/prefs.db, loading
    /// every entry. Returns true when the store is backed by the file (also after a damaged
    /// file was set aside and replaced); false when it fell back to memory only.
    bool Open(const std::filesystem::path& dir);
    /// Closes any current file and starts empty, in memory only (tests, headless runs).
    void OpenInMemory();

    /// True while writes reach a file.
    bool IsPersistent() const { return db_.IsOpen(); }
    /// The database file while persistent, otherwise empty.
    std::filesystem::path FilePath() const;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    /// Removes an entry. For tools and tests; the game itself never deletes a key.
    void DeleteKey(std::string_view key);
    /// Forces written entries to disk. The game never needs to call it.
    void Flush();

    /// Number of entries.
    std::size_t Size() const { return entries_.size(); }

    /// Called after every write with the key and the value now stored (a flow log, a test
    /// probe); empty = none. One observer; setting another replaces it.
    using WriteObserver = std::function<void(std::string_view key, const PrefValue& value)>;
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using EntryMap = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    template <typename T>
    const T* Find(std::string_view key) const;
    void ReportKindMismatch(std::string_view key, PrefKind asked, PrefKind stored) const;
    void Store(std::string_view key, PrefValue value);
    void ReportWrite(bool ok, std::string_view key);
    bool SetAside(const std::filesystem::path& file);

    EntryMap entries_;
    PrefsDatabase db_;
    mutable KeySet mismatchLogged_;
    bool writeFailing_ = false;
    WriteObserver observer_;
};

} // namespace tv
