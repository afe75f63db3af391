/*
 * Loads a file's whole text into memory and parses it in one go, turning both failures into an
 * empty result plus a message.
 */
#include "platform/core/JsonFile.h"

#include <fstream>
#include <sstream>

namespace tv {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        // The first flag keeps parse exceptions on, without which the catch below would never
        // fire; the second skips comments.
        return nlohmann::json::parse(ss.str(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
}

} // namespace tv
