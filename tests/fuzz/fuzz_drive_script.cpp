// A drive script from any bytes, read as the game reads --drive, then asked for its wishes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/DriveScript.h"
#include "platform/core/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = tv::JsonReader::Parse(text, "drive.json", tv::JsonReader::Limits{2, 1u << 20}, error);
    if (!doc) return 0;
    if (auto script = tv::DriveScript::Parse(*doc, "drive.json", error))
        for (double t : {0.0, 1.0, 1e9}) (void)script->At(t);
    return 0;
}
