#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// A node of the records tree as read: its key, its value, and (for an ordered query) the
/// child its children are ordered by. An absent node has a null value.
class DataSnapshot {
public:
    DataSnapshot() = default;
    /// `raw` is the text the value was read from, kept so the game logs what the store sent;
    /// `orderBy` names the child an ordered query sorted by ("" for key order).
    DataSnapshot(std::string key, nlohmann::json value, std::optional<std::string> raw = std::nullopt,
                 std::string orderBy = {});

    const std::string& Key() const { return key_; }
    bool Exists() const { return !value_.is_null(); }
    const nlohmann::json& Value() const { return value_; }

    /// The value as JSON text; nothing when the node is absent.
    std::optional<std::string> GetRawJsonValue() const;
    /// The value as text: a string as it is, a number in decimal, true/false; nothing for an
    /// absent node; objects and arrays as JSON text.
    std::optional<std::string> Text() const;

    /// The child under `key` (absent if there is none).
    DataSnapshot Child(std::string_view key) const;
    /// The children: in the query's order by child for an ordered read, else by key.
    std::vector<DataSnapshot> Children() const;

private:
    std::string key_;
    nlohmann::json value_;
    std::optional<std::string> raw_;
    std::string orderBy_;
};

} // namespace tv
