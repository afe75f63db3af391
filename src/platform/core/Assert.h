#pragma once

/// TV_ASSERT(condition, "what it promises") checks a programmer's promise, never outside
/// input (that gets an error naming the input and the place). On in debug builds and in
/// builds configured with TORVANE_ASSERTS (the sanitizer build): a broken promise logs the
/// condition, the promise and the place, then stops the program. Otherwise the condition is
/// not evaluated and the check costs nothing.
#if !defined(NDEBUG) || defined(TORVANE_ASSERTS)
#define TV_ASSERTS_ON 1
#define TV_ASSERT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::tv::detail::AssertFailed(#condition, what, __FILE__, __LINE__))
#else
#define TV_ASSERTS_ON 0
#define TV_ASSERT(condition, what) static_cast<void>(sizeof(condition))
#endif

namespace tv::detail {

/// Logs "assertion failed: <condition> (<what>) at <file>:<line>" and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* what, const char* file, int line);

} // namespace tv::detail
