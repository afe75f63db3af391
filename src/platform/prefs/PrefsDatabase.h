#pragma once

#include "platform/prefs/PrefValue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

/// The SQLite file behind the preference store.
///
/// Schema (one table, no rowid):
///
///     CREATE TABLE prefs (
///         key   TEXT PRIMARY KEY NOT NULL,  -- case-sensitive, exactly as the game writes it
///         kind  INTEGER NOT NULL,           -- 0 int32, 1 float32, 2 text (PrefKind)
///         value                             -- INTEGER, REAL or TEXT matching `kind`
///     ) WITHOUT ROWID;
///
/// `value` has no declared type, so SQLite keeps whatever storage class was bound. Floats are
/// stored as REAL (exact, a float widens to double without loss); a NaN float is stored as
/// NULL, because SQLite turns NaN into NULL anyway, and NULL with kind 1 reads back as NaN.
/// `PRAGMA user_version` is 1 for this layout.
///
/// The file runs in WAL mode with synchronous=NORMAL: each write is its own small
/// transaction, survives a crash of the game at once and a power cut after the next
/// checkpoint (SQLite's automatic one, or Checkpoint()).
class PrefsDatabase {
public:
    enum class Status {
        Ok,          ///< Open and writable; every readable row was handed out.
        Corrupt,     ///< Not a database, damaged, or an unreadable schema. Closed again.
        Unavailable, ///< Cannot be created or read (locked, not a regular file). Closed again.
        ReadOnly,    ///< Readable but not writable (read-only file or folder, a view named
                     ///< prefs, a newer schema): every readable row was handed out, nothing
                     ///< was written. Closed again.
    };

    struct OpenResult {
        Status status = Status::Unavailable;
        std::string message; ///< SQLite's reason when status is not Ok.
    };

    using RowSink = std::function<void(std::string key, PrefValue value)>;

    PrefsDatabase();
    ~PrefsDatabase();
    PrefsDatabase(PrefsDatabase&&) noexcept;
    PrefsDatabase& operator=(PrefsDatabase&&) noexcept;
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    /// Opens or creates `file`, passes every valid row to `sink`, then prepares the schema.
    /// Rows that do not fit their kind are logged and skipped; the rest of the file is kept.
    /// Nothing is written before every row has been read, so a file found damaged or foreign
    /// is set aside exactly as it was found.
    OpenResult Open(const std::filesystem::path& file, const RowSink& sink);

    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

    /// Inserts or replaces one entry. Returns false (with LastError()) if SQLite refused.
    bool Write(std::string_view key, const PrefValue& value);
    /// Removes one entry; removing a missing key succeeds.
    bool Remove(std::string_view key);
    /// Copies the WAL into the main file and syncs both.
    bool Checkpoint();
    void Close();

    /// SQLite's message for the last failed call.
    std::string LastError() const;

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    OpenResult Fail(int code, std::string_view what);
    Statement Prepare(const char* sql, int& code);
    void LoadRows(sqlite3_stmt* select, const RowSink& sink, int& code);

    // Declared first so it is destroyed last, after the statements that use it.
    std::unique_ptr<sqlite3, DbCloser> db_;
    Statement upsert_;
    Statement remove_;
    std::filesystem::path file_;
};

} // namespace tv
