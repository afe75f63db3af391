// The JSON reader on any bytes: never throws, never runs out of stack; an accepted document
// can be quoted as an excerpt.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto doc = tv::JsonReader::Parse(text, "fuzz.json", tv::JsonReader::Limits{64, 1u << 20}, error))
        (void)tv::JsonReader::Excerpt(*doc);
    return 0;
}
