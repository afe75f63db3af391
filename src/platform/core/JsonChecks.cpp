/*
 * Checks parsed JSON nodes against an expected kind, size or range and turns mismatches into
 * messages. The readers test the kind of node first and the value second; on a mismatch they call
 * Fail and return a substitute, or false for Object and Array. Point, Range and Rgb check the
 * length themselves and pass each entry to Number, with Join extending the path. Messages pile up
 * in errors_ and are not cleared, so ok() speaks for everything the instance has read.
 */
#include "platform/core/JsonChecks.h"

#include <cmath>
#include <sstream>

#include "platform/core/JsonReader.h"
#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {
std::string Describe(const nlohmann::json& node) { return JsonReader::Excerpt(node); }

// Streams print six significant digits by default, so 1234567 appears as 1.23457e+06.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

void JsonChecks::Fail(const std::string& path, const std::string& what) {
    errors_.push_back(source_ + ": " + (path.empty() ? "/" : path) + ": " + what);
}

std::string JsonChecks::Join(const std::string& path, std::string_view key) {
    return path + "/" + ShortenText(key);
}

// A bad key does not end the checks: an object holding only a, with b allowed and required, gives
// one message for a and one for b. A key listed only in `required` is reported as unknown when
// present, so it belongs in `allowed` too.
bool JsonChecks::Object(const nlohmann::json& node, const std::string& path,
                            std::initializer_list<std::string_view> allowed,
                            std::initializer_list<std::string_view> required) {
    if (!node.is_object()) {
        Fail(path, "expected an object, found " + Describe(node));
        return false;
    }
    bool good = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool known = false;
        for (std::string_view k : allowed) known = known || it.key() == k;
        if (known) continue;
        std::string list;
        for (std::string_view k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        Fail(Join(path, it.key()), "unknown key (expected one of: " + list + ")");
        good = false;
    }
    for (std::string_view k : required) {
        if (node.contains(std::string(k))) continue;
        Fail(Join(path, k), "missing");
        good = false;
    }
    return good;
}

bool JsonChecks::Array(const nlohmann::json& node, const std::string& path, std::size_t minSize) {
    if (!node.is_array()) {
        Fail(path, "expected an array, found " + Describe(node));
        return false;
    }
    if (node.size() < minSize) {
        Fail(path, "has " + std::to_string(node.size()) + " entries; at least " + std::to_string(minSize) +
                       " are needed");
        return false;
    }
    return true;
}

float JsonChecks::Number(const nlohmann::json& node, const std::string& path, float min, float max,
                             float fallback) {
    if (!node.is_number()) {
        Fail(path, "expected a number, found " + Describe(node));
        return fallback;
    }
    const double v = node.get<double>();
    // Neither comparison is true for NaN, hence the separate finiteness test. The fallback itself
    // is not held to the range.
    if (!std::isfinite(v) || v < min || v > max) {
        Fail(path, Num(v) + " is outside " + Num(min) + ".." + Num(max));
        return fallback;
    }
    return static_cast<float>(v);
}

std::int64_t JsonChecks::Integer(const nlohmann::json& node, const std::string& path, std::int64_t min,
                                     std::int64_t max, std::int64_t fallback) {
    // A value written 3.0 is stored as a float and is refused here.
    if (!node.is_number_integer()) {
        Fail(path, "expected a whole number, found " + Describe(node));
        return fallback;
    }
    // A huge unsigned value would turn negative when converted and could slip into the range. With
    // -5..31, 18446744073709551615 would read as -1 and pass; as max + 1 it becomes 32 and is
    // refused.
    const std::int64_t v = node.is_number_unsigned() && node.get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                               ? max + 1
                               : node.get<std::int64_t>();
    if (v < min || v > max) {
        // Quotes the node, since v may be the substitute max + 1.
        Fail(path, Describe(node) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        return fallback;
    }
    return v;
}

std::string JsonChecks::String(const nlohmann::json& node, const std::string& path, const std::string& fallback) {
    if (!node.is_string()) {
        Fail(path, "expected a string, found " + Describe(node));
        return fallback;
    }
    return node.get<std::string>();
}

Vector2 JsonChecks::Point(const nlohmann::json& node, const std::string& path) {
    if (!node.is_array() || node.size() != 2) {
        Fail(path, "expected [x, z], found " + Describe(node));
        return Vector2(0.f);
    }
    const float lim = 1e6f;
    // A bad coordinate reads as 0 while the other keeps its value.
    return Vector2(Number(node[0], Join(path, std::size_t{0}), -lim, lim), Number(node[1], Join(path, 1), -lim, lim));
}

Vector2 JsonChecks::Range(const nlohmann::json& node, const std::string& path, float min, float max,
                              Vector2 fallback) {
    if (!node.is_array() || node.size() != 2) {
        Fail(path, "expected [low, high], found " + Describe(node));
        return fallback;
    }
    // A fallback from Number looks like a value that was read, so the error count shows whether
    // either end was bad. If so, the whole fallback is returned, not a mix of one read end and one
    // fallback end.
    const std::size_t errorsBefore = errors_.size();
    const float lo = Number(node[0], Join(path, std::size_t{0}), min, max, fallback.x);
    const float hi = Number(node[1], Join(path, 1), min, max, fallback.y);
    if (errors_.size() != errorsBefore) return fallback;
    if (lo > hi) {
        Fail(path, "low " + Num(lo) + " is above high " + Num(hi));
        return fallback;
    }
    return Vector2(lo, hi);
}

Color JsonChecks::Rgb(const nlohmann::json& node, const std::string& path) {
    if (!node.is_array() || node.size() != 3) {
        Fail(path, "expected [r, g, b], found " + Describe(node));
        return Color{};
    }
    // A bad channel reads as 1 and the others keep their values.
    return Color{Number(node[0], Join(path, std::size_t{0}), 0.f, 1.f, 1.f), Number(node[1], Join(path, 1), 0.f, 1.f, 1.f),
                 Number(node[2], Join(path, 2), 0.f, 1.f, 1.f), 1.f};
}

} // namespace tv
