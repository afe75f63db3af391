/*
 * Presents one JSON value read from the store as a node with a key, text forms and children.
 * Absence is carried as a null value all the way through, so a lookup that finds nothing still
 * yields a usable snapshot and lookups can be chained without checks.
 */
#include "platform/db/DataSnapshot.h"

#include "platform/db/ChildOrder.h"

#include <algorithm>

namespace tv {

DataSnapshot::DataSnapshot(std::string key, nlohmann::json value, std::optional<std::string> raw,
                           std::string orderBy)
    : key_(std::move(key)), value_(std::move(value)), raw_(std::move(raw)), orderBy_(std::move(orderBy)) {}

std::optional<std::string> DataSnapshot::GetRawJsonValue() const {
    if (!Exists()) return std::nullopt;
    // Prefers the text as received, because a dump of the parsed value may differ from it in
    // spacing or member order.
    return raw_ ? *raw_ : value_.dump();
}

std::optional<std::string> DataSnapshot::Text() const {
    if (!Exists()) return std::nullopt;
    if (value_.is_string()) return value_.get<std::string>();
    return value_.dump();
}

DataSnapshot DataSnapshot::Child(std::string_view key) const {
    if (!value_.is_object()) return DataSnapshot(std::string(key), nullptr);
    const auto it = value_.find(key);
    if (it == value_.end()) return DataSnapshot(std::string(key), nullptr);
    return DataSnapshot(std::string(key), *it);
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> children;
    if (!value_.is_object()) return children;
    // The reader keeps members by key; an ordered query puts them back in the store's order,
    // which is the same rule the store applied.
    std::vector<std::pair<std::string, const nlohmann::json*>> members;
    // Sorts pointers into the value rather than copies of whole subtrees.
    for (const auto& [key, value] : value_.items()) members.emplace_back(key, &value);
    if (!orderBy_.empty()) {
        const ChildOrder order(orderBy_);
        std::stable_sort(members.begin(), members.end(), [&](const auto& a, const auto& b) {
            return order.Compare(a.first, *a.second, b.first, *b.second) < 0;
        });
    }
    // Children get neither raw text nor an order, so theirs is dumped on demand and their own
    // children come by key.
    for (const auto& [key, value] : members) children.emplace_back(key, *value);
    return children;
}

} // namespace tv
