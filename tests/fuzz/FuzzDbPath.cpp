// libFuzzer target: the records path parser. Any bytes as a request target must either be
// refused or give a path whose keys all obey the key rules and which survives a round trip.

#include "platform/db/DbPath.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto path = tv::DbPath::FromUrl(target, &problem);
    if (!path) {
        if (problem.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (path->Depth() > tv::DbPath::kMaxDepth) std::abort();
    for (const auto& key : path->Keys()) {
        if (tv::DbPath::KeyProblem(key)) std::abort();
    }
    if (tv::DbPath::FromUrl(path->ToUrl()) != path) std::abort();
    return 0;
}
