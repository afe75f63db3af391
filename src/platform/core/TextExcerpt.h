#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

/// `text` itself when at most `maxChars` long, otherwise its start, "..." and the length,
/// so a message never echoes a huge input back whole.
std::string ShortenText(std::string_view text, std::size_t maxChars = 40);

} // namespace tv
