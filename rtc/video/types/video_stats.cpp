/*
 * Gathers frame and cost events of a video pipeline and sums them up in snapshots. Events
 * overwrite a latest value, add to a counter or leave a timestamped tick; rates come from counting
 * the last second's ticks when a snapshot is taken. A rendered frame also measures the gap to the
 * one before, which feeds the stutter, freeze and jank counters. One mutex guards this state, and
 * the private helpers expect it to be held. A snapshot clears the period counters, so two readers
 * of one object split the counts between them.
 */
#include "rtc/video/types/video_stats.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/task/clock.h"
#include "rtc/video/frame/native_pixel_frame.h"

namespace mistra::video {
namespace {

using enum VideoStatsEvent;

constexpr int64_t kWindowMs = 1000;
constexpr uint32_t kStutterMs = 200;
constexpr uint32_t kLongStutterMs = 500;
constexpr uint32_t kVeryLongStutterMs = 1000;
constexpr uint32_t kShortestJankMs = 84;  // Two frames of a film.
constexpr size_t kJankHistory = 3;

using Stats = VideoStats::RangedStats;
// For these events the newest value replaces the former one; costs are added up in
// SendVideoStatsEvent instead.
constexpr std::pair<VideoStatsEvent, uint32_t Stats::*> kPlainValues[] = {
    {kEncoderType, &Stats::encoder_type},   {kEncoderCodec, &Stats::encode_codec},
    {kDecoderType, &Stats::decoder_type},   {kDecodeWidth, &Stats::decode_width},
    {kDecodeHeight, &Stats::decode_height}, {kDecoderCacheCount, &Stats::decode_cache_count},
    {kDecoderCodec, &Stats::decode_codec},  {kRenderWidth, &Stats::render_width},
    {kRenderHeight, &Stats::render_height},
};

void AddCost(uint32_t cost, uint64_t& total, uint64_t& count, uint32_t& maximum) {
  // A cost of 0 counts as no measurement and stays out of both total and count.
  if (cost == 0) return;
  total += cost;
  ++count;
  maximum = std::max(maximum, cost);
}

void TakeSize(const NativePixelFrame* picture, uint32_t& width, uint32_t& height) {
  if (!picture) return;
  width = picture->GetWidth();
  height = picture->GetHeight();
}

// Preprocess costs, decoded frames, render_total_ms, text, types and sizes are left alone and
// carry on across snapshots.
void ClearPeriod(Stats& stats) {
  stats.encode_cost_total = stats.encode_cost_count = stats.encode_cost_max = 0;
  stats.decode_cost_total = stats.decode_cost_count = stats.decode_cost_max = 0;
  stats.event6001_count = stats.jank_total_ms = stats.max_render_interval = 0;
  stats.freeze_count = stats.freeze_total_ms = 0;
  stats.stutter_count = stats.stutter500_count = stats.stutter1000_count = 0;
}

}  // namespace

void VideoStats::SetCallback(Callback* callback) {
  std::lock_guard lock(mutex_);
  callback_ = callback;
}

void VideoStats::SetRenderFreezeThreshold(uint32_t threshold_ms) {
  std::lock_guard lock(mutex_);
  freeze_threshold_ms_ = threshold_ms;
}

void VideoStats::ResetRenderFreezeLastTime() {
  std::lock_guard lock(mutex_);
  last_render_ms_.reset();
}

void VideoStats::SendVideoStatsEvent(VideoStatsEvent event, uint32_t value) {
  std::lock_guard lock(mutex_);
  for (const auto& [its_event, field] : kPlainValues) {
    if (its_event == event) stats_.*field = value;
  }
  if (event == kPreprocessCost) {
    stats_.preprocess_cost_total += value;
    ++stats_.preprocess_cost_count;
  } else if (event == kEncodeCost) {
    AddCost(value, stats_.encode_cost_total, stats_.encode_cost_count, stats_.encode_cost_max);
  } else if (event == kDecodeCost) {
    AddCost(value, stats_.decode_cost_total, stats_.decode_cost_count, stats_.decode_cost_max);
  }
}

void VideoStats::SendVideoStatsEvent(VideoStatsEvent, const std::string& text) {
  std::lock_guard lock(mutex_);
  stats_.text = text;
}

void VideoStats::SendVideoFrameEvent(VideoStatsEvent event, const NativePixelFrame* picture) {
  std::unique_lock lock(mutex_);
  AddTick(ticks_[event], nullptr);
  if (event == kFrameCounted) {
    ++stats_.event6001_count;
  } else if (event == kFrameDecoded) {
    ++stats_.decoded_frame_count;
    TakeSize(picture, stats_.decode_width, stats_.decode_height);
  } else if (event == kFrameRendered) {
    TakeSize(picture, stats_.render_width, stats_.render_height);
    const uint32_t interval_ms = CountRenderedFrame();
    Callback* const callback = callback_;
    // The callback runs unlocked, so it may call back into this object; the mutex is not
    // recursive. Its limit of 500 ms is separate from the freeze threshold: with the default of
    // 800, a gap of 600 ms is reported but not counted as a freeze.
    lock.unlock();
    if (callback && interval_ms > kLongStutterMs) callback->OnRenderFreeze(interval_ms);
  }
}

void VideoStats::SendVideoFrameEvent(VideoStatsEvent event, const VideoFrame* frame) {
  std::lock_guard lock(mutex_);
  AddTick(ticks_[event], frame);
}

void VideoStats::SendEncodedVideoFrameEvent(VideoStreamType stream, const VideoFrame* frame) {
  std::lock_guard lock(mutex_);
  AddTick(encode_ticks_[stream], frame);
}

Stats VideoStats::GetRangedStats() {
  std::lock_guard lock(mutex_);
  Stats snapshot = stats_;
  snapshot.capture_fps = GetTicksInLastSecond(kFrameCaptured);
  snapshot.custom_capture_fps = GetTicksInLastSecond(kCustomFrameSent);
  snapshot.receive_fps = GetTicksInLastSecond(kFrameReceived);
  snapshot.decode_fps = GetTicksInLastSecond(kFrameDecoded);
  snapshot.render_fps = GetTicksInLastSecond(kFrameRendered);
  ClearPeriod(stats_);
  return snapshot;
}

Stats VideoStats::GetRangedStats(VideoStreamType stream) {
  Stats snapshot = GetRangedStats();
  // Locked only now, because the call above takes and releases the same mutex.
  std::lock_guard lock(mutex_);
  // The bits of one second add up to the bit rate: 15 ticks of 5,000 bytes give 600,000. The size
  // left at the end is that of the newest tick.
  for (const Tick& tick : RemoveTicksOneSecondAgo(encode_ticks_[stream])) {
    ++snapshot.encode_fps;
    snapshot.encode_bps += tick.bits;
    snapshot.encode_width = tick.width;
    snapshot.encode_height = tick.height;
  }
  return snapshot;
}

VideoStats::Ticks& VideoStats::RemoveTicksOneSecondAgo(Ticks& ticks) {
  // Ticks are appended as they happen, so the scan stops at the first one young enough; one
  // exactly 1000 ms old stays.
  const int64_t oldest_ms = platform::task::NowMs() - kWindowMs;
  while (!ticks.empty() && ticks.front().time_ms < oldest_ms) ticks.pop_front();
  return ticks;
}

void VideoStats::AddTick(Ticks& ticks, const VideoFrame* frame) {
  Tick tick{.time_ms = platform::task::NowMs()};
  if (frame) {
    tick.bits = frame->data.size() * 8;
    tick.width = frame->width;
    tick.height = frame->height;
  }
  // Pruning on every insertion keeps the deque short even if no one takes snapshots.
  RemoveTicksOneSecondAgo(ticks).push_back(tick);
}

uint32_t VideoStats::GetTicksInLastSecond(VideoStatsEvent event) {
  return RemoveTicksOneSecondAgo(ticks_[event]).size();
}

uint32_t VideoStats::CountRenderedFrame() {
  const int64_t now_ms = platform::task::NowMs();
  const auto previous_ms = std::exchange(last_render_ms_, now_ms);
  if (!previous_ms) return 0;
  const uint32_t interval_ms = now_ms - *previous_ms;
  if (interval_ms > kStutterMs) CountStutter(interval_ms);
  CheckAndUpdateJankTime(interval_ms);
  stats_.render_total_ms += interval_ms;
  return interval_ms;
}

void VideoStats::CountStutter(uint32_t interval_ms) {
  // Reached only above 200 ms, so max_render_interval stays 0 in a smooth period. With the default
  // threshold, 900 ms counts as a stutter, a 500 stutter and a freeze, but not as a 1000 stutter.
  stats_.max_render_interval = std::max(stats_.max_render_interval, interval_ms);
  ++stats_.stutter_count;
  if (interval_ms > kLongStutterMs) ++stats_.stutter500_count;
  if (interval_ms > kVeryLongStutterMs) ++stats_.stutter1000_count;
  if (interval_ms > freeze_threshold_ms_) {
    ++stats_.freeze_count;
    stats_.freeze_total_ms += interval_ms;
  }
}

void VideoStats::CheckAndUpdateJankTime(uint32_t interval_ms) {
  if (recent_intervals_.size() == kJankHistory) {
    // After intervals of 33, 33 and 34 ms the average is 33, so 84 ms is jank. It then enters the
    // history and lifts the average to 50, so a second 84 ms in a row is not.
    const uint64_t average =
        std::accumulate(recent_intervals_.begin(), recent_intervals_.end(), uint64_t{0}) / kJankHistory;
    if (average != 0 && interval_ms >= kShortestJankMs && interval_ms > 2 * average)
      stats_.jank_total_ms += interval_ms;
    recent_intervals_.pop_front();
  }
  recent_intervals_.push_back(interval_ms);
}

}  // namespace mistra::video
