#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/task/runner.h"
#include "rtc/sdk/common/local_recording/local_recording.h"

namespace mistra::live {

class EncodedVideoFrameCallback {
 public:
  virtual ~EncodedVideoFrameCallback() = default;
  virtual void OnEncodedFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
};

class MixAudioFrameCallback {
 public:
  virtual ~MixAudioFrameCallback() = default;
  virtual void OnMixFrame(const audio::AudioFrame& frame) = 0;
};

// Records a live player's or pusher's stream to MP4, one recording at a time. StartRecord and StopRecord run on the
// owner's sequence; the frame callbacks on the streams' threads.
class LiveRecorder : public recording::LocalRecording::Client,
                     public EncodedVideoFrameCallback,
                     public MixAudioFrameCallback,
                     public std::enable_shared_from_this<LiveRecorder> {
 public:
  // On the owner's sequence, but progress, which comes on the engine's thread.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnLiveRecordingStart(int32_t error, const std::string& path) = 0;
    virtual void OnLiveRecordingProgress(int64_t duration_ms, const std::string& path) = 0;
    virtual void OnLiveRecordingComplete(int32_t error, const std::string& path) = 0;
  };

  static constexpr int32_t kProgressIntervalMs = 2000;

  static std::shared_ptr<LiveRecorder> Create(Client* client, platform::task::RunnerPtr runner);
  ~LiveRecorder() override;

  void StartRecord(const std::string& path);
  void StopRecord();

  void OnEncodedFrame(std::unique_ptr<video::VideoFrame> frame) override;
  void OnMixFrame(const audio::AudioFrame& frame) override;

 private:
  using Recording = std::shared_ptr<recording::LocalRecording>;

  LiveRecorder(Client* client, platform::task::RunnerPtr runner) : client_(client), runner_(std::move(runner)) {}

  void OnRecordingStart(const recording::LocalRecording* recorder, recording::Error error) override;
  void OnRecordingProgress(const recording::LocalRecording* recorder, int64_t duration_ms) override;
  void OnRecordingComplete(const recording::LocalRecording* recorder, recording::Error error, int64_t duration_ms,
                           int64_t size) override;
  void RecordingStart(recording::Error error);
  void RecordingCompleted(const recording::LocalRecording* recorder, recording::Error error);
  Recording Current() const;

  // Guards what the engine's and the streams' threads read: the flag, the path and the current recording.
  mutable std::mutex mutex_;
  bool recording_ = false;
  std::string path_;
  Client* client_;                                        // Null once the recorder is going.
  std::unordered_map<std::string, Recording> releasing_;  // On the owner's sequence.
  Recording current_;
  platform::task::RunnerPtr runner_;
};

}  // namespace mistra::live
