#include "platform/db/JsonBody.h"

#include "platform/core/JsonReader.h"

namespace tv {

namespace {
// A board is an object of records of strings: three levels. A little room above that.
constexpr int kMaxDepth = 6;
} // namespace

std::optional<nlohmann::json> ParseJsonBody(std::string_view text, const std::string& source,
                                            std::size_t maxBytes, std::string* problem) {
    std::string error;
    auto json = JsonReader::Parse(text, source, JsonReader::Limits{kMaxDepth, maxBytes}, error);
    if (!json && problem) *problem = error;
    return json;
}

} // namespace tv
