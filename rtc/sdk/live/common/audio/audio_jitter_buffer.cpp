/*
 * Turns the interval statistics of a jitter buffer into log text and sorts stall lengths into
 * histogram counters. Both work only on the Stats object they are called on and take no lock, so
 * the caller must keep other threads away from it meanwhile.
 */
#include "rtc/sdk/live/common/audio/audio_jitter_buffer.h"

#include <fmt/format.h>

namespace mistra::live {

std::string AudioJitterBuffer::Stats::ToString() const {
  std::string text;
  // Takes any formattable value, so numbers and the custom strings share one path; an empty string
  // still gives its name with nothing after the colon.
  const auto add = [&text](std::string_view name, const auto& value) { text += fmt::format("[{}:{}]", name, value); };
  add("recv_count", recv_count);
  add("avg_cache_duration", avg_cache_duration);
  add("cache_duration", cache_duration);
  add("balance_threshold", balance_threshold);
  add("avg_jitter", avg_jitter);
  add("drop_count", drop_count);
  add("speed_change_count", speed_change_count);
  add("block_count", block_count);
  add("block_duration", block_duration);
  add("max_block_duration", max_block_duration);
  add("decode_bitrate", decode_bitrate);
  add("sample_rate_received", sample_rate_received);
  add("channels_received", channels_received);
  add("sample_rate_playout", sample_rate_playout);
  add("channels_playout", channels_playout);
  add("decode_fail_count", decode_fail_count);
  add("custom_interval_statistics", custom_interval_statistics);
  add("custom_end_statistics", custom_end_statistics);
  return text;
}

void AudioJitterBuffer::Stats::CountBlockTime(uint32_t ms) {
  const struct {
    uint32_t below;
    uint32_t Stats::*counter;
  } kBuckets[] = {
      {60, &Stats::block_time_0_60ms_cnt},
      {200, &Stats::block_time_60_200ms_cnt},
      {500, &Stats::block_time_200_500ms_cnt},
      {1000, &Stats::block_time_500_1000ms_cnt},
      {2000, &Stats::block_time_1000_2000ms_cnt},
      {5000, &Stats::block_time_2000_5000ms_cnt},
      {10000, &Stats::block_time_5000_10000ms_cnt},
      {20000, &Stats::block_time_10000_20000ms_cnt},
      {UINT32_MAX, &Stats::block_time_bigger_20000ms_cnt},
  };
  // The limits are exclusive and must stay in ascending order, as the first match wins: 59 lands
  // in the first bucket, 60 in the second. The last entry matches by its marker, so even a stall
  // of UINT32_MAX is counted.
  for (const auto& bucket : kBuckets) {
    if (ms < bucket.below || bucket.below == UINT32_MAX) {
      ++(this->*bucket.counter);
      return;
    }
  }
}

}  // namespace mistra::live
