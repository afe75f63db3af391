#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::testing {

/// A JSON file a run wrote (a report); null when it is missing or empty, discarded when it
/// does not parse.
inline nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().empty() ? nlohmann::json() : nlohmann::json::parse(text.str(), nullptr, false);
}

} // namespace tv::testing
