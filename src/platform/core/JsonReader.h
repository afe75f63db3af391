#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tv {

/// The one way outside JSON (data files, scripts, request bodies, packets) enters the game.
/// It never throws: every problem becomes one message "<source>: <JSON path>: <what>"
/// (paths are JSON pointers, "/" the document itself), with the line and column for syntax
/// errors. It reads regular files only and caps their size, rejects numbers outside the
/// double range, and refuses nesting deeper than the format's own, so nothing that walks
/// the result recursively can run out of stack. Comments are allowed.
class JsonReader {
public:
    struct Limits {
        /// Deepest nesting of arrays and objects, levels (the document's own value is 1).
        int maxDepth = 64;
        /// Largest input, bytes.
        std::size_t maxBytes = 16u << 20;
    };

    /// Parses `text`; `source` names it in messages (a file name, "request body").
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& source,
                                               const Limits& limits, std::string& error);
    /// Reads and parses a regular file of at most `limits.maxBytes` bytes.
    static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, const Limits& limits,
                                                  std::string& error);
    /// Reads and parses a file whose top level is an object, and returns its member
    /// `member`, which must be an object itself; nullopt with "<file>: <why>" in `error`.
    static std::optional<nlohmann::json> ReadObjectMember(const std::filesystem::path& file, std::string_view member,
                                                          const Limits& limits, std::string& error);
    /// Reads a regular file of at most `maxBytes` bytes as text (a FIFO or a device is an
    /// error, never a wait or an endless read). False with "<file>: <why>" in `error`.
    static bool ReadText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                         std::string& error);

    /// A short form of `value` for messages, at most about `maxChars` characters; deep or
    /// large values are cut with "...", never written out whole.
    static std::string Excerpt(const nlohmann::json& value, std::size_t maxChars = 40);

    /// `key` as one token of a JSON pointer ("~" and "/" escaped as the notation asks).
    static std::string PointerToken(std::string_view key);
    /// Joins a place and a message that may name a place inside it: "where" + "/0/ratio:
    /// what" gives "where/0/ratio: what", "where" + "what" gives "where: what".
    static std::string At(const std::string& where, const std::string& message);
};

} // namespace tv
