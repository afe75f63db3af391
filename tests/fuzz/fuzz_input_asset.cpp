// The input-action asset from any bytes, as the game reads its "GamePadControll" text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (tv::Log::setEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    (void)tv::InputActionParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "input.json",
                                       error);
    return 0;
}
