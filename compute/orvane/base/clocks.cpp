/*
 * Reads the monotonic and the wall clock in microseconds and derives the coarser units by
 * truncating division. Time stamps are packed by MakeStamp from microseconds since 1900, and
 * MISTRA_dsp_ntp_time_to_ms unpacks them again.
 */
#include "compute/orvane/base/clocks.h"

#include <chrono>

namespace {

constexpr uint64_t kUsPerMs = 1000;
constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kUsPerSecond = 1'000'000;
constexpr uint64_t kUsFrom1900To1970 = 2'208'988'800 * kUsPerSecond;

template <typename Clock>
uint64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

uint64_t MakeStamp(uint64_t us_since_1900, uint64_t rounding) {
  // The remainder is below 2^20, so the shift fits in 64 bits. Half a second gives 2^31. Even
  // 999,999 microseconds rounded up stays below 2^32, so nothing carries into the seconds.
  const uint64_t fraction = (((us_since_1900 % kUsPerSecond) << 32) + rounding) / kUsPerSecond;
  return fraction << 32 | static_cast<uint32_t>(us_since_1900 / kUsPerSecond);
}

}  // namespace

uint64_t MISTRA_dsp_get_timestamp_usec() { return NowUs<std::chrono::steady_clock>(); }
uint64_t MISTRA_dsp_get_timestamp() { return MISTRA_dsp_get_timestamp_usec(); }
uint64_t MISTRA_dsp_get_timestamp_msec() { return MISTRA_dsp_get_timestamp_usec() / kUsPerMs; }
uint64_t MISTRA_dsp_tick_count() { return MISTRA_dsp_get_timestamp_msec(); }
uint64_t MISTRA_dsp_get_timestamp_sec() { return MISTRA_dsp_get_timestamp_usec() / kUsPerSecond; }

uint64_t MISTRA_dsp_utc_time_msec() { return NowUs<std::chrono::system_clock>(); }
// 32 bits of milliseconds last about 49.7 days, so compare two values by unsigned difference.
uint32_t MISTRA_get_time_in_ms() { return static_cast<uint32_t>(MISTRA_dsp_utc_time_msec() / kUsPerMs); }

uint64_t MISTRA_dsp_ntp_time() {
  return MakeStamp(MISTRA_dsp_get_timestamp_usec() + kUsFrom1900To1970, kUsPerSecond / 2);
}

int64_t MISTRA_dsp_ntp_time_in_ms() { return MISTRA_dsp_ntp_time_to_ms(MISTRA_dsp_ntp_time()); }

int64_t MISTRA_dsp_ntp_time_to_ms(uint64_t stamp) {
  const uint64_t seconds = static_cast<uint32_t>(stamp);
  // Adding 2^31 rounds to the nearest millisecond. A fraction just under one gives 1000, which the
  // sum below carries into the next second.
  const uint64_t rounded_ms = ((stamp >> 32) * kMsPerSecond + (uint64_t{1} << 31)) >> 32;
  return static_cast<int64_t>(seconds * kMsPerSecond + rounded_ms);
}

uint64_t MISTRA_dsp_ntp_time_from_us(uint64_t monotonic_us) {
  // Later changes of the wall clock are not followed, so differences between stamps keep to the
  // monotonic clock.
  static const uint64_t offset = MISTRA_dsp_utc_time_msec() - MISTRA_dsp_get_timestamp_usec() + kUsFrom1900To1970;
  return MakeStamp(monotonic_us + offset, 0);
}
