#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

/// Reads a JSON file (comments allowed). On failure returns nullopt and sets `error` to
/// "<file>: cannot be read" or "<file>: not valid JSON (<parser's reason>)".
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error);

} // namespace tv
