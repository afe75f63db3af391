/*
 * Checks that a failed assertion ends the program with a message naming condition, promise and
 * place, and that the macro evaluates its condition only where checks are on.
 */
#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace tv {
namespace {

TEST(AssertDeathTest, ABrokenPromiseStopsTheProgramNamingTheConditionThePromiseAndThePlace) {
    // The pattern is matched against the dying process's stderr, so the log must be echoed there.
    EXPECT_DEATH(
        {
            Log::setEchoToStderr(true);
            detail::AssertFailed("count > 0", "a list is never empty here", "Thing.cpp", 42);
        },
        "assertion failed: count > 0 [(]a list is never empty here[)] at Thing.cpp:42");
}

TEST(AssertDeathTest, TheMacroChecksOnlyWhereChecksAreOn) {
    int evaluated = 0;
    TV_ASSERT(++evaluated > 0, "a kept promise");
    // The count is 1 with checks on and 0 without, so a condition must not carry needed side
    // effects.
    EXPECT_EQ(evaluated, TV_ASSERTS_ON);
#if TV_ASSERTS_ON
    EXPECT_DEATH(
        {
            Log::setEchoToStderr(true);
            TV_ASSERT(evaluated == 2, "counted once");
        },
        "assertion failed: evaluated == 2 [(]counted once[)] at .*AssertTest.cpp");
#endif
}

} // namespace
} // namespace tv
