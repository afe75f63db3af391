/*
 * Turns a failed TV_ASSERT into one logged error, then ends the process without unwinding the
 * stack or running destructors.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace tv::detail {

void AssertFailed(const char* condition, const char* what, const char* file, int line) {
    Log::error(std::string("assertion failed: ") + condition + " (" + what + ") at " + file + ":" +
               std::to_string(line));
    // Must come before abort(), which need not flush streams, so text still buffered in stderr
    // could be lost.
    std::fflush(stderr);
    std::abort();
}

} // namespace tv::detail
