#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tv {

class InputActionAsset;

/// Reads the JSON action-asset form into an InputActionAsset. Errors name the source and
/// the JSON path of the offending value.
class InputActionParser {
public:
    static std::unique_ptr<InputActionAsset> Parse(std::string_view json, std::string_view source,
                                                   std::string& error);
};

} // namespace tv
