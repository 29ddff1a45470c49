#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/video/types/enums.h"

namespace mistra::video {

struct NativePixelFrame;

enum class VideoStatsEvent : int32_t {
  kFrameCaptured = 1000,
  kCustomFrameSent = 1001,
  kPreprocessCost = 2000,
  kEncoderType = 3000,
  kEncodeCost = 3004,
  kEncoderCodec = 3005,
  kDecoderType = 4000,
  kFrameDecoded = 4001,
  kDecodeWidth = 4002,
  kDecodeHeight = 4003,
  kDecodeCost = 4004,
  kDecoderCacheCount = 4005,
  kDecoderCodec = 4006,
  kFrameRendered = 5000,
  kRenderWidth = 5001,
  kRenderHeight = 5002,
  kFrameReceived = 6000,
  kFrameCounted = 6001,
};

// What a producer or a consumer does, second by second. Any thread.
class VideoStats {
 public:
  // Rates cover the last second. What is marked "period" covers the time since the previous snapshot.
  struct RangedStats {
    uint32_t capture_fps = 0;
    uint32_t custom_capture_fps = 0;
    std::string text;
    uint64_t preprocess_cost_total = 0;
    uint64_t preprocess_cost_count = 0;

    uint32_t encoder_type = 0;
    uint32_t encode_codec = 0;
    // Only in the snapshot of a stream.
    uint32_t encode_fps = 0;
    uint32_t encode_bps = 0;
    uint32_t encode_width = 0;
    uint32_t encode_height = 0;

    uint32_t receive_fps = 0;
    uint32_t decoder_type = 0;
    uint32_t decode_codec = 0;
    uint32_t decode_fps = 0;
    uint32_t decode_width = 0;
    uint32_t decode_height = 0;
    uint32_t decoded_frame_count = 0;
    uint32_t decode_cache_count = 0;

    uint32_t render_fps = 0;
    uint32_t render_width = 0;
    uint32_t render_height = 0;
    uint32_t render_total_ms = 0;

    // Period.
    uint64_t encode_cost_total = 0;
    uint64_t encode_cost_count = 0;
    uint32_t encode_cost_max = 0;
    uint64_t decode_cost_total = 0;
    uint64_t decode_cost_count = 0;
    uint32_t decode_cost_max = 0;
    uint32_t event6001_count = 0;
    uint32_t max_render_interval = 0;
    uint32_t freeze_count = 0;
    uint32_t freeze_total_ms = 0;
    uint32_t stutter_count = 0;
    uint32_t stutter500_count = 0;
    uint32_t stutter1000_count = 0;
    uint32_t jank_total_ms = 0;
  };

  class Callback {
   public:
    virtual ~Callback() = default;
    // On the thread that reported the frame, without the lock.
    virtual void OnRenderFreeze(uint32_t interval_ms) = 0;
  };

  // Not owned.
  void SetCallback(Callback* callback);
  void SetRenderFreezeThreshold(uint32_t threshold_ms);
  // The next rendered frame ends no interval.
  void ResetRenderFreezeLastTime();

  void SendVideoStatsEvent(VideoStatsEvent event, uint32_t value);
  void SendVideoStatsEvent(VideoStatsEvent event, const std::string& text);
  // The picture may be null.
  void SendVideoFrameEvent(VideoStatsEvent event, const NativePixelFrame* picture);
  void SendVideoFrameEvent(VideoStatsEvent event, const VideoFrame* frame);
  void SendEncodedVideoFrameEvent(VideoStreamType stream, const VideoFrame* frame);

  // Each begins a new period.
  RangedStats GetRangedStats();
  RangedStats GetRangedStats(VideoStreamType stream);

 private:
  struct Tick {
    int64_t time_ms = 0;
    uint64_t bits = 0;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  using Ticks = std::deque<Tick>;

  static Ticks& RemoveTicksOneSecondAgo(Ticks& ticks);
  static void AddTick(Ticks& ticks, const VideoFrame* frame);
  uint32_t GetTicksInLastSecond(VideoStatsEvent event);
  // The time since the frame rendered before; 0 without one.
  uint32_t CountRenderedFrame();
  void CountStutter(uint32_t interval_ms);
  void CheckAndUpdateJankTime(uint32_t interval_ms);

  std::mutex mutex_;
  RangedStats stats_;
  std::map<VideoStatsEvent, Ticks> ticks_;
  std::map<VideoStreamType, Ticks> encode_ticks_;
  Callback* callback_ = nullptr;
  uint32_t freeze_threshold_ms_ = 800;
  std::optional<int64_t> last_render_ms_;
  std::deque<uint32_t> recent_intervals_;
};

}  // namespace mistra::video
