#pragma once

#include <filesystem>
#include <string_view>

namespace tv {

/// Finds data files: $TORVANE_ASSETS if set, then share/torvane next to an installed
/// executable (bin/../share/torvane), then the source tree the build came from.
class AssetLocator {
public:
    /// Full path of `relative` ("cars/Teshka.json"); the first candidate that exists, or the
    /// source-tree path when none does (so error messages name a sensible place).
    static std::filesystem::path Find(std::string_view relative);
    /// The folder the files are read from.
    static std::filesystem::path Root();
};

} // namespace tv
