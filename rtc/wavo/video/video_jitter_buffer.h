#pragma once

#include <deque>
#include <memory>

#include "platform/task/timer.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/video/arrival_monitor.h"
#include "rtc/wavo/video/key_frame_request_sender.h"
#include "rtc/wavo/video/sync_time_source.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// Hands out one remote stream's frames at the pace of their time stamps, a little faster or slower to hold its depth
// and to follow the audio. Made and used on the channel's runner; GetStats on any thread.
class VideoJitterBuffer {
 public:
  struct OutputStatus {
    using Status = VideoOutputStatus::Status;

    Status status = Status::kInitial;
    std::optional<int64_t> frozen_ms;
  };

  class Client {
   public:
    virtual ~Client() = default;
    virtual void OutputFrame(std::unique_ptr<VideoFrame> frame) = 0;
    virtual void OnOutputStatus(OutputStatus status) = 0;
  };

  struct Stats {
    uint32_t cache_frames = 0;
    uint32_t cache_duration_ms = 0;
  };

  // Either clock may be null.
  VideoJitterBuffer(KeyFrameRequestSender* requester, AudioSyncTimeSourceInterface* audio_clock,
                    VideoSyncTimeSourceInterface* video_clock, ChannelId id,
                    std::shared_ptr<mistra::OnlineLogger> logger);

  // A frame that the reference finder has released, or an SEI message split off one.
  void PushFrame(std::unique_ptr<VideoFrame> frame);
  void SetSink(Client* sink);
  void SetCacheParams(const CacheParams& params) { cache_ = params; }
  void SetFreezeDelimit(uint32_t ms) { freeze_delimit_ = std::chrono::milliseconds(ms); }
  void Reset();
  void ResetOutputStatus();
  void UpdateReferenceFinderDropFrames(int count) { loss_delay_.OnFramesDropped(count); }
  void UpdateFinalLoss(uint32_t loss) { final_loss_ = loss; }
  Stats GetStats() const { return {frame_count_, cache_duration_}; }
  std::string ToString() const { return logger_->ToString() + "Remote-VideoJitterBuffer: " + id_.ToString(); }

 private:
  using Status = OutputStatus::Status;
  using Frames = std::deque<std::unique_ptr<VideoFrame>>;

  void PushSei(std::unique_ptr<VideoFrame> sei);
  bool Insert(std::unique_ptr<VideoFrame> frame);
  void OnReceiveValidFrame();
  void HandleFrames();
  void OutputHead();
  void HandleSei(uint32_t pts);
  void DropFrames();
  void ScheduleNextFrame();
  void WatchPtsJumps(int64_t interval);
  void LogBacklog();
  void UpdateOutputStatus();
  void SetStatus(Status status, std::optional<int64_t> frozen_ms = {});
  int OutputFps() { return output_rate_.Rate(task::NowMs()).value_or(0); }

  // In video_jitter_buffer_speed.cpp.
  uint32_t GetVideoRenderingTimestamp() const;
  uint32_t GetAudioPlayingTimestamp() const;
  bool IsVideoPlaying() const;
  bool IsAudioPlaying() const;
  bool LargeGapBetweenAVPlayingPts() const;
  int32_t GetVideoCacheDuration() const;
  int GetDecoderCacheFrames();
  int64_t AdjustOutputInterval(int64_t interval);
  float CalculateSpeedRate(int64_t interval);
  float CalculateSpeedRateInAbnormalJitter(int64_t interval);
  float CalculateSpeedRateInAudioSync(int64_t interval);
  float CalculateSpeedRateInPureVideo(int64_t interval) const;
  void AdjustAudioJitterBufferCache();

  KeyFrameRequestSender* const requester_;
  AudioSyncTimeSourceInterface* const audio_clock_;
  VideoSyncTimeSourceInterface* const video_clock_;
  const ChannelId id_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  Client* sink_ = nullptr;
  CacheParams cache_;
  task::Duration freeze_delimit_ = std::chrono::milliseconds(600);

  Frames frames_;      // By unwrapped index.
  Frames sei_frames_;  // By pts.
  bool got_key_frame_ = false;
  bool output_due_ = false;
  int64_t voutput_pts_ = 0;  // Of the last frame handed out; 0 for none.
  task::TimePoint last_output_;
  Status status_ = Status::kInitial;

  // The clocks after the last step: one that has moved since is playing.
  uint32_t last_aplay_pts_ = 0;
  uint32_t last_vrender_pts_ = 0;
  std::deque<uint32_t> decoder_pts_history_;  // The newest first.
  int extra_audio_cache_ = 0;
  float speed_rate_ = 1;
  uint32_t final_loss_ = 0;
  InputRateHistory input_rate_;
  LossExtraDelay loss_delay_;
  mistra::RateStatistics output_rate_{1000, 1000};
  std::atomic<uint32_t> frame_count_ = 0;
  std::atomic<uint32_t> cache_duration_ = 0;

  int big_jumps_ = 0;
  uint32_t period_input_ = 0;
  uint32_t period_output_ = 0;
  std::optional<task::TimePoint> period_start_;
  mistra::Throtter duplicate_log_{10000};
  mistra::Throtter jump_log_{10000};
  mistra::Throtter sync_log_{5000};
  mistra::Throtter delay_log_{5000};

  task::Timer output_timer_;
  task::Timer status_timer_;
  task::Timer monitor_timer_;
};

}  // namespace wavo
