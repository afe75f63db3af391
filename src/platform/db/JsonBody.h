#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// Parses a request or response body as JSON, keeping member order. On failure returns
/// nothing and sets `problem` to a message naming `input` and where the text went wrong.
/// Every body the records code reads passes through here.
std::optional<nlohmann::ordered_json> ParseJsonBody(std::string_view text, std::string_view input,
                                                    std::string* problem);

} // namespace tv
