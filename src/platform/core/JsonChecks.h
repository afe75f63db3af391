#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/MathTypes.h"

namespace tv {

/// Reads typed values out of a document that JsonReader parsed and collects one message per
/// bad value, "<source>: <JSON path>: <what>", so a file with several mistakes reports them
/// all. Paths are JSON pointers ("/race/line/12"). A bad value reads as the fallback given,
/// so reading goes on; the caller checks `ok()` at the end. Bad values are quoted as short
/// excerpts, never whole.
class JsonChecks {
public:
    explicit JsonChecks(std::string source) : source_(std::move(source)) {}

    /// Records a problem at `path` ("" is the document itself).
    void Fail(const std::string& path, const std::string& what);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

    /// `node` must be an object whose keys all appear in `allowed` and which has every key
    /// of `required`. False (with a message) otherwise; unknown keys are reported one by one.
    bool Object(const nlohmann::json& node, const std::string& path, std::initializer_list<std::string_view> allowed,
                std::initializer_list<std::string_view> required = {});
    /// `node` must be an array of at least `minSize` entries.
    bool Array(const nlohmann::json& node, const std::string& path, std::size_t minSize = 0);

    /// A finite number within [min, max].
    float Number(const nlohmann::json& node, const std::string& path, float min, float max, float fallback = 0.f);
    /// A whole number within [min, max].
    std::int64_t Integer(const nlohmann::json& node, const std::string& path, std::int64_t min, std::int64_t max,
                         std::int64_t fallback = 0);
    std::string String(const nlohmann::json& node, const std::string& path, const std::string& fallback = {});
    /// [x, z], each a finite number.
    Vector2 Point(const nlohmann::json& node, const std::string& path);
    /// [low, high] within [min, max], low <= high.
    Vector2 Range(const nlohmann::json& node, const std::string& path, float min, float max, Vector2 fallback);
    /// [r, g, b], each 0..1.
    Color Rgb(const nlohmann::json& node, const std::string& path);

    /// `parent[key]` read by `read` when present; `fallback` when absent.
    template <class T, class F> T Optional(const nlohmann::json& parent, const std::string& path, const char* key,
                                           T fallback, F&& read) {
        if (!parent.is_object() || !parent.contains(key)) return fallback;
        return read(parent[key], path + "/" + key);
    }

    /// Path of a child: Join("/race", "line") = "/race/line", Join("/line", 3) = "/line/3".
    static std::string Join(const std::string& path, std::string_view key);
    static std::string Join(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

private:
    std::string source_;
    std::vector<std::string> errors_;
};

} // namespace tv
