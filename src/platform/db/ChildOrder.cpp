/*
 * Ranks JSON values of mixed types so that a node's children can be sorted by one of their own
 * members. Each value first gets a rank from its type, and only values of equal rank are compared
 * by content. A tie there falls to the children's keys, which gives the members of one object a
 * single fixed order.
 */
#include "platform/db/ChildOrder.h"

#include <algorithm>

namespace tv {

namespace {

using Json = nlohmann::json;

// The order of the enumerators is the sort order, since ranks are compared as numbers.
enum Rank { kNull, kFalse, kTrue, kNumber, kDigits, kText, kTree };

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Rank RankOf(const Json& value) {
    if (value.is_null()) return kNull;
    if (value.is_boolean()) return value.get<bool>() ? kTrue : kFalse;
    if (value.is_number()) return kNumber;
    if (value.is_string()) return IsDigits(value.get_ref<const std::string&>()) ? kDigits : kText;
    return kTree;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Digit strings by value without converting, so any length works: fewer significant digits
// is smaller; equal length compares digit by digit.
int CompareDigits(std::string_view a, std::string_view b) {
    const auto strip = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : s.substr(first);
    };
    // Leading zeros go first, so "007" ties with "7", and "0" becomes empty and sorts below "1".
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

} // namespace

int ChildOrder::CompareValues(const Json& a, const Json& b) {
    const Rank ra = RankOf(a);
    const Rank rb = RankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case kNumber: {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return (x > y) - (x < y);
    }
    case kDigits:
        return CompareDigits(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    case kText: // UTF-8 byte order is code-point order
        return Sign(a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>()));
    // Nulls, equal booleans and trees have nothing further to compare, so the key decides.
    default:
        return 0;
    }
}

int ChildOrder::Compare(std::string_view keyA, const Json& a, std::string_view keyB, const Json& b) const {
    // Stands in for a missing child, so that absent and null sort alike.
    static const Json kAbsent;
    const auto childOf = [&](const Json& node) -> const Json& {
        if (!node.is_object()) return kAbsent;
        const auto it = node.find(child_);
        return it == node.end() ? kAbsent : *it;
    };
    if (const int byValue = CompareValues(childOf(a), childOf(b))) return byValue;
    return Sign(keyA.compare(keyB));
}

std::vector<std::pair<std::string, Json>> ChildOrder::Sorted(const Json& node) const {
    std::vector<std::pair<std::string, Json>> children;
    if (!node.is_object()) return children;
    // Copies every member, so the result stays valid after the node changes.
    for (const auto& [key, value] : node.items()) children.emplace_back(key, value);
    std::stable_sort(children.begin(), children.end(), [&](const auto& x, const auto& y) {
        return Compare(x.first, x.second, y.first, y.second) < 0;
    });
    return children;
}

} // namespace tv
