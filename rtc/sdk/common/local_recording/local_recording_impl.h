#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/task/thread.h"
#include "platform/task/timer.h"
#include "platform/task/weak.h"
#include "rtc/audio/common_audio/audio_frame_ring_buffer.h"
#include "rtc/audio/common_audio/codec/audio_encoder.h"
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/sdk/common/local_recording/local_recording.h"
#include "rtc/sdk/common/local_recording/media_stream_writer.h"

namespace mistra::recording {

// The recording engine. Frames come from any thread and move to the "recording" thread, where they wait until the
// streams the recording needs have arrived; then audio is lined up with video, gaps are filled with silence when
// asked, PCM is encoded to AAC for MP4 and AAC files, and everything goes to the writer in timestamp order. All state
// lives on that thread.
class LocalRecordingImpl : public LocalRecording {
 public:
  explicit LocalRecordingImpl(std::weak_ptr<Client> client);
  // Finishes a running recording on the thread, then ends it.
  ~LocalRecordingImpl() override;

  void Start(const LocalRecordingInitialParams& params) override;
  void Stop() override;
  void WriteAudioFrame(std::unique_ptr<audio::AudioFrame> frame) override;
  void WriteVideoFrame(std::unique_ptr<video::VideoFrame> frame) override;

 private:
  using VideoQueue = std::map<int64_t, std::unique_ptr<video::VideoFrame>>;
  using AudioQueue = std::map<int64_t, std::unique_ptr<audio::AudioFrame>>;

  void StartImpl(const LocalRecordingInitialParams& params);
  void StopImpl();
  void WriteVideoFrameImpl(std::unique_ptr<video::VideoFrame> frame);
  void WriteAudioFrameImpl(std::unique_ptr<audio::AudioFrame> frame);

  bool StreamHadArrived() const;
  void StartMuxerIfNeeded();
  // A copy of the oldest cached sound with its samples zeroed, to fill gaps with.
  void GenerateMutedFrame();
  void SendMetaDataToMuxer();
  void FrameAlignByTimestamp();
  int64_t ComputeTimestampOffset() const;
  bool FrameCachePreprocessing();
  void StartAudioProcessTimer();
  void CheckAndAddMutedFrame();
  void DoCheckAndAddMutedFrame();
  // Into the PCM ring when encoding, else into the ready queue.
  bool MoveOn(std::unique_ptr<audio::AudioFrame> frame, int64_t timestamp);
  bool EncodeAudioFrame();
  void Process(bool flush);
  bool ProcessVideoFrame(std::unique_ptr<video::VideoFrame> frame);
  bool ProcessAudioFrame(std::unique_ptr<audio::AudioFrame> frame);
  bool CheckStreamWriteFailed(int32_t result);
  bool FlushRemainingData();
  void NotifyComplete(Error error, int64_t size);
  void ErrorHandling(Error error);
  void Reset();

  int64_t DurationMs(const audio::AudioFrame& frame) const;
  int64_t TemplateMs() const { return muted_ ? std::max<int64_t>(1, DurationMs(*muted_)) : 1; }
  bool AudioFrameNeedToEncode() const;
  bool encoding() const { return encoder_ != nullptr; }

  std::weak_ptr<Client> client_;
  platform::task::Thread thread_{"recording"};

  LocalRecordingInitialParams params_;
  std::shared_ptr<MediaStreamWriter> writer_;
  std::unique_ptr<audio::AudioEncoder> encoder_;
  std::unique_ptr<audio::AudioFrameRingBuffer> ring_;
  audio::ResamplerWrapper resampler_;

  VideoQueue video_queue_;
  AudioQueue audio_cache_;
  AudioQueue audio_queue_;
  std::unique_ptr<audio::AudioFrame> muted_;

  bool started_ = false;
  bool video_arrived_ = false;
  bool audio_arrived_ = false;
  bool muxer_started_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t last_video_pts_ = -1;
  int64_t last_audio_ts_ = -1;
  int64_t start_timestamp_ = 0;
  int64_t expected_audio_ts_ = 0;
  int64_t video_duration_ = 0;
  int64_t audio_duration_ = 0;
  int32_t failed_writes_ = 0;

  std::unique_ptr<platform::task::Timer> process_timer_;
  std::unique_ptr<platform::task::Timer> progress_timer_;
  std::unique_ptr<platform::task::Timer> audio_timer_;
  std::unique_ptr<platform::task::Timer> audio_start_delay_;
  platform::task::Lifetime lifetime_;  // Of the state on the thread; cut before the thread ends.
};

}  // namespace mistra::recording
