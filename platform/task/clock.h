#pragma once

#include <chrono>
#include <cstdint>

// The one source of time. A TestClock takes its place for all threads at once.
namespace platform::task {

using Duration = std::chrono::microseconds;

// Monotonic. A default TimePoint lies before every reading, so it can stand for "never".
struct Clock {
  using duration = Duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now();
};

using TimePoint = Clock::time_point;
using WallTime = std::chrono::sys_time<Duration>;

inline TimePoint Now() { return Clock::now(); }
WallTime WallNow();

inline int64_t NowUs() { return Now().time_since_epoch().count(); }
inline int64_t NowMs() { return NowUs() / 1000; }
// Since 1970.
inline int64_t WallNowUs() { return WallNow().time_since_epoch().count(); }
inline int64_t WallNowMs() { return WallNowUs() / 1000; }

void SleepFor(Duration duration);

}  // namespace platform::task
