// A city map from any bytes, read and checked as the city scenes read assets/maps/city.json.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/city/CityMap.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (tv::Log::setEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = tv::JsonReader::Parse(text, "city.json", tv::JsonReader::Limits{12, 16u << 20}, error);
    if (doc) (void)tv::CityMap::FromJson(*doc, "city.json", error);
    return 0;
}
