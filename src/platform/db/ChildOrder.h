#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

/// The tree's order of a node's children by the value of one of their children:
/// absent or null first, then false, true, numbers by value, strings (those of digits only
/// first, by their value, so "83045" comes before "100000"; the others by code point), and
/// objects or arrays last. Children of equal rank and value go by key, in code-point order.
class ChildOrder {
public:
    explicit ChildOrder(std::string child) : child_(std::move(child)) {}

    /// Negative, zero or positive as `a` (under `keyA`) sorts before, with, or after `b`.
    int Compare(std::string_view keyA, const nlohmann::json& a, std::string_view keyB,
                const nlohmann::json& b) const;

    /// The members of `node` in this order (empty for anything but an object).
    std::vector<std::pair<std::string, nlohmann::json>> Sorted(
        const nlohmann::json& node) const;

    /// Orders two values of the ordered child (no keys involved).
    static int CompareValues(const nlohmann::json& a, const nlohmann::json& b);

private:
    std::string child_;
};

} // namespace tv
