/*
 * Bounds how much of an input a message repeats, while still telling its full length.
 */
#include "platform/core/TextExcerpt.h"

namespace tv {

std::string ShortenText(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    return std::string(text.substr(0, maxChars)) + "... (" + std::to_string(text.size()) + " characters)";
}

} // namespace tv
