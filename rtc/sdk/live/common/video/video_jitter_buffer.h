#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/sdk/live/common/loggable.h"

namespace mistra::live {

// The picture on screen, for keeping audio and video together.
class VideoSyncTimeSourceInterface {
 public:
  virtual ~VideoSyncTimeSourceInterface() = default;
  // Milliseconds; 0 while there is none.
  virtual uint32_t GetRenderingTimestamp() = 0;
};

// The sound now playing; the player answers from its audio jitter buffer.
class AudioSyncTimeSourceInterface {
 public:
  virtual ~AudioSyncTimeSourceInterface() = default;
  virtual uint32_t GetPlayingTimestamp() = 0;
};

// Paces encoded live frames to the decoder, one per timer step. In live mode frames queue in arrival order; in
// low-latency mode they queue by their continuous frame index, and late or repeated ones are dropped.
//
// Every call, and every step, runs on the sequence that made it; there is no lock.
class VideoJitterBuffer : public Loggable {
 public:
  enum Mode : int32_t { kLive = 0, kLowLatency = 1 };

  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
    virtual void OnSEIMessage(int payload_type, CopyOnWriteBuffer message) = 0;
    virtual void OnRequestKeyFrame() = 0;
  };

  struct Stats {
    uint32_t pop_frame_fps = 0;
    uint32_t jitter_cache_duration = 0;
    uint32_t jitter_decoder_cache_duration = 0;
    uint32_t cache_count = 0;
    uint32_t recv_count = 0;
    uint32_t push_frame_fps = 0;
    uint32_t avg_cache_count = 0;
    uint32_t avg_jitter_cache_duration = 0;
    uint32_t avg_jitter_decoder_cache_duration = 0;
    uint32_t drop_count = 0;
    int32_t play_av_diff_time = 0;  // Audio minus video, 0 when either is unknown.
  };

  VideoJitterBuffer(Mode mode, Client* client, VideoSyncTimeSourceInterface* video_source,
                    AudioSyncTimeSourceInterface* audio_source);
  ~VideoJitterBuffer() override;

  void SetMaxCacheDuration(uint32_t ms) { max_cache_duration_ = ms; }
  void PushFrame(std::unique_ptr<video::VideoFrame> frame);
  void Reset();
  Stats GetStats();
  std::optional<int64_t> GetRenderingFrameIndex() const;
  std::optional<uint64_t> PeekLastIDRFramePts() const;
  // Cuts the queue at the key frame of that pts, for a stream switch.
  bool EraseFrame(uint64_t pts);
  uint32_t GetJitterCacheDuration() const;
  uint32_t GetDecoderCacheDuration();
  uint32_t GetJitterAndDecoderCacheDuration() { return GetJitterCacheDuration() + GetDecoderCacheDuration(); }

  // The rate of the last step, for tests and statistics.
  float speed_rate() const { return speed_rate_; }

 private:
  using Frames = std::list<std::unique_ptr<video::VideoFrame>>;

  void HandleFrames();
  void ScheduleNext();
  float SpeedRate(int64_t t_ms) const;
  bool AudioPlaying() const;
  uint32_t ReadAudio() const;
  uint32_t ReadVideo() const;
  void ReleaseSei(uint32_t reference);
  void DropFramesIfLagAudioTooMuch();
  void DropFramesIfCacheTooMuch();
  size_t DropFrontGop();
  void SampleCache();
  void CancelStep();

  Mode mode_;
  Client* client_;
  VideoSyncTimeSourceInterface* video_source_;
  AudioSyncTimeSourceInterface* audio_source_;
  platform::task::RunnerPtr runner_;
  Frames frames_;
  Frames sei_;

  int64_t last_output_index_ = -1;
  uint32_t last_video_ts_ = 0;
  uint32_t last_audio_ts_ = 0;
  uint32_t max_cache_duration_ = 5000;
  bool key_frame_seen_ = false;
  int64_t last_key_frame_request_ = 0;
  bool step_scheduled_ = false;
  uint64_t last_output_dts_ = 0;
  int64_t last_output_time_ = 0;
  float speed_rate_ = 0;
  int64_t current_interval_ = 0;
  Throtter drift_log_{2000};
  Throtter decoder_cache_log_{2000};
  uint32_t recv_count_ = 0;
  uint32_t drop_count_ = 0;
  RateStatistics input_rate_{1000, 1000};
  RateStatistics output_rate_{1000, 1000};
  uint64_t jitter_cache_sum_ = 0;
  uint64_t total_cache_sum_ = 0;
  uint64_t queued_sum_ = 0;
  uint32_t cache_samples_ = 0;
  int64_t last_cache_sample_ = 0;
  platform::task::TaskHandle step_;
  platform::task::Lifetime lifetime_;
};

}  // namespace mistra::live
