#include "platform/db/JsonBody.h"

namespace tv {

std::optional<nlohmann::ordered_json> ParseJsonBody(std::string_view text, std::string_view input,
                                                    std::string* problem) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        if (problem) {
            *problem = std::string(input) + ": not JSON at byte " + std::to_string(error.byte);
        }
        return std::nullopt;
    }
}

} // namespace tv
