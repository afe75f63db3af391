#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class PreferenceStore;

/// The two text fields of a stored paint choice ("<car index> <paint index>").
struct PaintFields {
    std::string car;   ///< Text before the first space: the car index in decimal (0 or 1).
    std::string paint; ///< Text after the first space up to the next one: the paint index in
                       ///< decimal, 0 and up. Empty when the stored text has no space.
};

/// The paint choice of the chosen car. Which key holds it depends on "PlayerCar":
/// 0 "colorTrophyTruck", 1 "colorTeshka", any other value none (nothing is read or written).
class PaintPrefs {
public:
    /// Paint key of a car index, or none for a car without one.
    static std::optional<std::string_view> KeyForCar(std::int32_t playerCar);
    /// Paint key of the car stored under "PlayerCar".
    static std::optional<std::string_view> CurrentKey(const PreferenceStore& store);

    /// The value an absent paint key reads as: the "skinDeffault" 64-bit value truncated to
    /// 32 bits, in decimal, then " 0".
    static std::string DefaultValue(const PreferenceStore& store);

    /// Reads the chosen car's paint and splits it at the space. Text that is not two fields
    /// is logged with its key and returned as split (missing fields empty); callers parse
    /// the fields with ParseInt. None when "PlayerCar" has no paint key.
    static std::optional<PaintFields> Read(const PreferenceStore& store);

    /// Writes "<carIndex> <paintIndex>" under the chosen car's paint key. Returns false, and
    /// writes nothing, when "PlayerCar" has no paint key.
    static bool Write(PreferenceStore& store, std::int32_t carIndex, std::int32_t paintIndex);

    /// Parses a whole decimal int32 (optional sign, no spaces). On anything else logs `key`
    /// and `text` and returns `fallback`.
    static std::int32_t ParseInt(std::string_view text, std::int32_t fallback, std::string_view key);

    /// Splits stored paint text the way the game always has: field 0 up to the first space,
    /// field 1 up to the next space or the end.
    static PaintFields Split(std::string_view text);
};

} // namespace tv
