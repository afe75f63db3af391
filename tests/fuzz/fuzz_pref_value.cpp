// Stored preference values as the game decodes them: a paint choice's text split and its
// fields parsed, and a 64-bit value put together from its two 32-bit entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PaintPrefs.h"
#include "shell/PrefKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (tv::Log::setEchoToStderr(false), true);
    (void)quiet;
    tv::PreferenceStore store;
    if (size >= 8) {
        std::int32_t low = 0, high = 0;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + 4, 4);
        store.SetInt(std::string(tv::prefkeys::kSkinDeffault) + std::string(tv::LongPrefs::kLowSuffix), low);
        store.SetInt(std::string(tv::prefkeys::kSkinDeffault) + std::string(tv::LongPrefs::kHighSuffix), high);
        (void)tv::LongPrefs::GetLong(store, tv::prefkeys::kSkinDeffault, 0);
        data += 8;
        size -= 8;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tv::PaintFields fields = tv::PaintPrefs::Split(text);
    (void)tv::PaintPrefs::ParseInt(fields.car, 0, "colorTrophyTruck");
    (void)tv::PaintPrefs::ParseInt(fields.paint, 0, "colorTrophyTruck");
    store.SetInt(tv::prefkeys::kPlayerCar, 0);
    store.SetString("colorTrophyTruck", text);
    (void)tv::PaintPrefs::Read(store);
    (void)tv::PaintPrefs::DefaultValue(store);
    return 0;
}
