#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// URL-safe base64 without padding ("-" and "_" for "+" and "/"), as ids, secrets and tokens
/// travel in JSON bodies and headers.
std::string EncodeBase64Url(std::string_view bytes);
/// The bytes of `text`, or nothing if it has a character outside the alphabet or a
/// length no encoding produces.
std::optional<std::string> DecodeBase64Url(std::string_view text);

} // namespace tv
