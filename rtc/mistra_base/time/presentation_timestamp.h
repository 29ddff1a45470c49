#pragma once

#include <cstdint>

namespace mistra {

// The one millisecond clock that stamps all frames and packets. It goes on across a restart within five hours, so that
// peers do not see it jump back.
class PTS {
 public:
  static void Initialize();
  static void Terminate();

  // Any thread, without a lock. Wraps at 2^32.
  static uint32_t NowMs();
  // The same in microseconds.
  static int64_t Now() { return int64_t{NowMs()} * 1000; }
  // a - b, also across the wrap.
  static constexpr int32_t Compare(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
};

}  // namespace mistra
