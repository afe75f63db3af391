#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

/// A file the game writes (telemetry, results, screenshots) with every write and the close
/// checked: a full disk or a vanished folder is reported naming the file, never passed over.
/// Opening never waits: a FIFO with no reader is an error, not a hang.
class OutputFile {
public:
    /// Creates or truncates `file`. False with "<file>: <why>" in `error`.
    bool Open(const std::filesystem::path& file, std::string& error);
    /// Appends `data`; false (and `error()` set) on this or any earlier failure.
    bool Write(std::string_view data);
    /// Hands buffered data to the system; false on failure.
    bool Flush();
    /// Flushes and closes; false when this or any earlier write failed.
    bool Close();
    bool isOpen() const { return static_cast<bool>(file_); }
    /// "<file>: <why>" of the first failure, "" while all went well.
    const std::string& error() const { return error_; }

    /// Writes the whole of `data` to `file`, checked.
    static bool WriteWhole(const std::filesystem::path& file, std::string_view data, std::string& error);

private:
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    void Failed(const char* what);
    std::unique_ptr<std::FILE, Closer> file_;
    std::string name_;
    std::string error_;
};

} // namespace tv
