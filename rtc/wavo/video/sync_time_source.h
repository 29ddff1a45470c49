#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// The clocks by which video keeps in step with audio. Times are milliseconds.
namespace wavo {

class AudioSyncTimeSourceInterface {
 public:
  virtual ~AudioSyncTimeSourceInterface() = default;
  virtual uint32_t GetPlayingTimestamp() = 0;
  virtual uint32_t GetEstimatedDelay() = 0;
  virtual void AdjustJitterBufferCache(int extra_ms) = 0;
  virtual bool IsAudioMixedByServer() = 0;
};

class VideoSyncTimeSourceInterface {
 public:
  virtual ~VideoSyncTimeSourceInterface() = default;
  virtual uint32_t GetRenderingTimestamp() = 0;
};

// Stands for a user's audio channel, which comes and goes. Any thread.
class AudioSyncTimeSourceBridge : public AudioSyncTimeSourceInterface {
 public:
  // Waits for a call into the old source to end.
  void SetSyncTimeSource(AudioSyncTimeSourceInterface* source);
  void SetAudioMixedByServer(bool mixed) { mixed_by_server_ = mixed; }

  uint32_t GetPlayingTimestamp() override;
  uint32_t GetEstimatedDelay() override;
  void AdjustJitterBufferCache(int extra_ms) override;
  bool IsAudioMixedByServer() override { return mixed_by_server_; }

 private:
  std::mutex mutex_;
  AudioSyncTimeSourceInterface* source_ = nullptr;
  std::atomic<bool> mixed_by_server_ = false;
};

}  // namespace wavo
