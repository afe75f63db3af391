#pragma once

#include <string_view>

namespace tv {

/// ASCII case-insensitive equality (names in data files and input paths).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace tv
