#pragma once

// Checks report a broken expectation as one error trace. None of them stops the program.

namespace BaseLib::Debug {

enum AssetType : int { RequireCheck = 0, SafePointerCheck = 1, AssertCheck = 2, FaultCheck = 3 };

// Any thread.
[[gnu::cold]] void OnAssertFailed(AssetType kind, const char* file, int line, const char* expression);

// True on the thread that called Init_RunInMainThread; false everywhere before that.
bool IsInMainThread();

// These two compare with the application object's thread and do nothing without one.
void AssertInMainThread(const char* file, int line);
void Assert_NOT_InMainThread(const char* file, int line);

// Reports every (limit + 1)th call under one name within a window of four seconds.
void AssertCallFrequencyLimitIn4Second(const char* name, int limit);

// Places for a breakpoint; they do nothing.
void DebugBreakHere();
void AssertObjectAddressIsNormal(const void* object);

namespace detail {
inline bool Check(bool holds, AssetType kind, const char* file, int line, const char* expression) {
  if (!holds) OnAssertFailed(kind, file, line, expression);
  return holds;
}
}  // namespace detail

}  // namespace BaseLib::Debug

// Reports `text` under one of the four kinds, for example ZUZ_REPORT(RequireCheck, "context").
#define ZUZ_REPORT(kind, text) ::BaseLib::Debug::OnAssertFailed(::BaseLib::Debug::kind, __FILE__, __LINE__, text)

// Reports `text` unless the condition holds, and yields the condition.
#define ZUZ_CHECK_AS(kind, condition, text) \
  ::BaseLib::Debug::detail::Check(static_cast<bool>(condition), ::BaseLib::Debug::kind, __FILE__, __LINE__, text)

// Each reports its own expression and yields whether it holds: `if (!ZUZ_CHECK(window)) continue;`.
#define ZUZ_CHECK(condition) ZUZ_CHECK_AS(FaultCheck, condition, #condition)
#define ZUZ_ASSERT(condition) ZUZ_CHECK_AS(AssertCheck, condition, #condition)
#define ZUZ_CHECK_POINTER(pointer) ZUZ_CHECK_AS(SafePointerCheck, pointer, #pointer)

// A precondition: reports a RequireCheck and returns, with the value if one is given.
#define ZUZ_REQUIRE(condition, ...)                                             \
  do {                                                                          \
    if (!ZUZ_CHECK_AS(RequireCheck, condition, #condition)) return __VA_ARGS__; \
  } while (false)

// A place that should not be reached: the FaultCheck "0".
#define ZUZ_FAULT() ZUZ_REPORT(FaultCheck, "0")

#define ZUZ_ASSERT_MAIN_THREAD() ::BaseLib::Debug::AssertInMainThread(__FILE__, __LINE__)
#define ZUZ_ASSERT_NOT_MAIN_THREAD() ::BaseLib::Debug::Assert_NOT_InMainThread(__FILE__, __LINE__)
