/*
 * Keeps the two server keys as hex files and hands them out in memory. LoadOrCreate writes
 * whichever file is missing and then reads both back, so new and old keys take the same path;
 * Generate just writes, and refuses if either file is there. Both start libsodium before they use
 * its random bytes, and report failures as text.
 */
#include "server/records/ServerKeys.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tv {

namespace {

constexpr const char* kTokenFile = "token.key";
constexpr const char* kTicketFile = "ticket.key";

std::string Hex(const ServerKeys::Key& key) {
    // sodium_bin2hex also writes a closing zero, so 32 bytes need 65 characters; pop_back leaves
    // the 64 digits.
    std::string text(key.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), key.data(), key.size());
    text.pop_back();
    return text;
}

// Creates `file` with mode 0600 from the start (never readable by others, not even briefly);
// fails if it exists.
std::optional<std::string> WriteNewKey(const std::filesystem::path& file) {
    ServerKeys::Key key;
    randombytes_buf(key.data(), key.size());
    // With O_EXCL, of two processes starting on an empty folder one fails here instead of
    // replacing the key the other may already be using.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return file.string() + ": cannot create: " + std::strerror(errno);
    const std::string text = Hex(key) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The key must be on disk before it is used: losing it in a crash would void what was signed
    // with it.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key.data(), key.size());
    if (!written || !synced) return file.string() + ": cannot write";
    return std::nullopt;
}

std::optional<std::string> ReadKey(const std::filesystem::path& file, ServerKeys::Key& key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return file.string() + ": cannot read";
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::size_t length = 0;
    // The length is tested first, so a short or long file is refused before decoding. On failure
    // `key` may be partly filled and must not be used.
    const bool good = text.size() == key.size() * 2 &&
                      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length,
                                     nullptr) == 0 &&
                      length == key.size();
    sodium_memzero(text.data(), text.size());
    if (!good) return file.string() + ": not a key (64 hex digits expected)";
    return std::nullopt;
}

} // namespace

std::optional<std::string> ServerKeys::Generate(const std::filesystem::path& folder) {
    if (sodium_init() < 0) return "libsodium failed to start";
    std::error_code error;
    // The error is not looked at here: if the folder is missing, creating the key file fails and
    // its message gives the reason.
    std::filesystem::create_directories(folder, error);
    // Both names are checked before either is written, so a refusal does not leave a new token key
    // beside an old ticket key.
    for (const char* name : {kTokenFile, kTicketFile}) {
        if (std::filesystem::exists(folder / name))
            return (folder / name).string() + ": exists; remove it first to make a new key";
    }
    for (const char* name : {kTokenFile, kTicketFile}) {
        if (auto bad = WriteNewKey(folder / name)) return bad;
    }
    return std::nullopt;
}

std::optional<ServerKeys> ServerKeys::LoadOrCreate(const std::filesystem::path& folder, std::string& problem) {
    if (sodium_init() < 0) {
        problem = "libsodium failed to start";
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ServerKeys keys;
    for (auto [name, key] : {std::pair{kTokenFile, &keys.token_}, std::pair{kTicketFile, &keys.ticket_}}) {
        const auto file = folder / name;
        if (!std::filesystem::exists(file)) {
            if (auto bad = WriteNewKey(file)) {
                problem = *bad;
                return std::nullopt;
            }
        }
        if (auto bad = ReadKey(file, *key)) {
            problem = *bad;
            return std::nullopt;
        }
    }
    return keys;
}

} // namespace tv
