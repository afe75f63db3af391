#pragma once

#include <stdexcept>
#include <string>

namespace tv {

/// Thrown when game code uses a handle whose target is gone (or was never set). The engine
/// catches it around every call point, sequence resume and callback, logs it once per place
/// and ends only the routine it happened in.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

} // namespace tv
