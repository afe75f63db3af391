#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// A checked path into the records tree: a list of keys, root first. Every key obeys the
/// tree's key rules, so a path built here can never address a node other than the one its
/// segments name (no empty key, no "/" smuggled inside a key).
class DbPath {
public:
    static constexpr std::size_t kMaxKeyBytes = 768; ///< longest key, in UTF-8 bytes
    static constexpr std::size_t kMaxDepth = 32;     ///< most keys in one path

    /// The root of the tree.
    DbPath() = default;

    /// Why `key` is not a valid key ("empty", "over 768 bytes", "contains '$'", ...), or
    /// nothing when it is. Valid: 1-768 bytes of UTF-8 without . $ # [ ] / or control characters.
    static std::optional<std::string> KeyProblem(std::string_view key);

    /// A path of the given keys, or nothing (with `problem` set) if a key breaks the rules
    /// or there are more than kMaxDepth of them.
    static std::optional<DbPath> FromKeys(const std::vector<std::string>& keys,
                                          std::string* problem = nullptr);

    /// Parses the path part of a request target, "/RaceTimers%201/1.json": percent-encoded
    /// keys separated by "/", ending in ".json". "/.json" is the root.
    static std::optional<DbPath> FromUrl(std::string_view target, std::string* problem = nullptr);

    /// This path with one more key, or nothing if the key breaks the rules or the path is full.
    std::optional<DbPath> Child(std::string_view key) const;

    /// "/RaceTimers%201/1.json": every key percent-encoded except unreserved characters.
    std::string ToUrl() const;
    /// "RaceTimers 1/1/P": the keys joined by "/", for log lines and error messages.
    std::string ToString() const;

    const std::vector<std::string>& Keys() const { return keys_; }
    std::size_t Depth() const { return keys_.size(); }
    bool operator==(const DbPath&) const = default;

private:
    std::vector<std::string> keys_;
};

/// Percent-encodes every byte outside A-Z a-z 0-9 - _ . ~ .
std::string PercentEncode(std::string_view text);
/// Decodes %XX escapes; nothing if an escape is broken. "+" stays "+".
std::optional<std::string> PercentDecode(std::string_view text);

} // namespace tv
