// A car template, or a kit applied to the shipped TrophyTruck, from any bytes; the first byte
// chooses which. The result is checked by the template loader as the game does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/CarCatalog.h"
#include "content/SceneCatalog.h"
#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TemplateBlocks.h"

namespace {
struct Setup {
    tv::Engine engine;
    nlohmann::json truck;
    Setup() {
        tv::Log::setEchoToStderr(false);
        tv::SceneCatalog::RegisterTypes(engine);
        std::string error;
        truck = *tv::JsonReader::ReadFile(tv::AssetLocator::Find("cars/TrophyTruck.json"),
                                          tv::ObjectTemplate::kFileLimits, error);
        tv::TemplateBlocks::Expand(truck, "cars/TrophyTruck.json", error);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    const bool kit = data[0] & 1;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto doc = tv::JsonReader::Parse(text, "car.json", tv::ObjectTemplate::kFileLimits, error);
    if (!doc) return 0;
    nlohmann::json car = kit ? setup.truck : std::move(*doc);
    if (!kit && !tv::TemplateBlocks::Expand(car, "car.json", error)) return 0;
    if (kit && !tv::CarCatalog::AddKit(car, *doc, "kit.json", error)) return 0;
    (void)tv::ObjectTemplate::FromJson(std::move(car), "car.json", setup.engine.types(), error);
    return 0;
}
