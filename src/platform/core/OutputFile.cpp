/*
 * Writes files through a buffered stream and remembers the first failure. Once an error is stored,
 * Write and Flush refuse further work, and Close still releases the stream and reports the overall
 * result. Callers may therefore skip checking single writes as long as they check Close.
 */
#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

// Keeps the first error. It reads errno, so it must run before another call such as close can
// change it.
void OutputFile::Failed(const char* what) {
    if (error_.empty()) error_ = name_ + ": " + what + " (" + std::strerror(errno) + ")";
}

bool OutputFile::Open(const std::filesystem::path& file, std::string& error) {
    name_ = file.string();
    error_.clear();
    // Non-blocking only for the open: a FIFO without a reader fails with ENXIO at once.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        Failed("cannot be written");
        error = error_;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Failed("cannot be written");
        ::close(fd);
        error = error_;
        return false;
    }
    // On success the stream owns fd; on failure fd must still be closed by hand.
    file_.reset(::fdopen(fd, "w"));
    if (!file_) {
        Failed("cannot be written");
        ::close(fd);
        error = error_;
        return false;
    }
    return true;
}

bool OutputFile::Write(std::string_view data) {
    if (!file_ || !error_.empty()) return false;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file_.get()) != data.size()) {
        Failed("write failed");
        return false;
    }
    return true;
}

bool OutputFile::Flush() {
    if (!file_ || !error_.empty()) return false;
    if (std::fflush(file_.get()) != 0) {
        Failed("write failed");
        return false;
    }
    return true;
}

bool OutputFile::Close() {
    if (!file_) return error_.empty();
    Flush();
    // Released first so that the deleter does not close the stream a second time.
    std::FILE* f = file_.release();
    if (std::fclose(f) != 0) Failed("write failed on close");
    return error_.empty();
}

bool OutputFile::WriteWhole(const std::filesystem::path& file, std::string_view data, std::string& error) {
    OutputFile out;
    if (!out.Open(file, error)) return false;
    // The result can be ignored because Close reports a failed write too.
    out.Write(data);
    if (!out.Close()) {
        error = out.error();
        return false;
    }
    return true;
}

} // namespace tv
