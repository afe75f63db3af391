#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tv {

/// One stored preference value. The alternative held is the entry's kind: a 32-bit signed
/// integer, a 32-bit float or a text string. The index of the alternative (0, 1, 2) is also
/// the kind code written to the database, so the order must never change.
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// Kind codes as stored in the `kind` column; equal to PrefValue's alternative index.
enum class PrefKind : int { Int = 0, Float = 1, String = 2 };

/// Readable name of a kind for log lines ("int", "float", "string").
const char* PrefKindName(PrefKind kind);

inline PrefKind KindOf(const PrefValue& value) { return static_cast<PrefKind>(value.index()); }

} // namespace tv
