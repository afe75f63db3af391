#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// Parses a request or reply body through the engine's JSON reader: nothing, with `problem`
/// naming `source` and the JSON path, when it is not JSON, larger than `maxBytes` or nested
/// deeper than a records document can be. Every body the records code reads passes here.
std::optional<nlohmann::json> ParseJsonBody(std::string_view text, const std::string& source,
                                            std::size_t maxBytes, std::string* problem);

} // namespace tv
