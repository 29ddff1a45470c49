#pragma once

#include <mutex>

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/audio/common_audio/resampler/resampled_ring_buffer.h"
#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/device/mac/audio_device_recorder_mac.h"
#include "rtc/audio/device/mac/audio_driver/audio_plugin_installer.h"

namespace mistra::audio {

// Records what other programs play. While it has observers, the loopback device is the system's default output; what
// arrives there goes to the observers, and through MixPlayoutDataIfNeed to the real speaker. It lives on the device
// thread.
class SystemLoopbackRecorderManager : private AudioDeviceRecorder::Client {
 public:
  class Client {
   public:
    virtual void OnSystemLoopbackStarted(VykMistraError result, const std::string& detail) = 0;
    virtual void OnSystemLoopbackStopped() = 0;

   protected:
    ~Client() = default;
  };

  SystemLoopbackRecorderManager(Client* client, task::RunnerPtr runner) : client_(client), runner_(std::move(runner)) {}
  ~SystemLoopbackRecorderManager();

  void AddLoopbackObserver(SystemLoopbackObserver* observer);
  void RemoveLoopbackObserver(SystemLoopbackObserver* observer);

  // On the playout thread. Recorded sound is dropped until this has been called.
  void MixPlayoutDataIfNeed(int sample_rate, int channels, std::span<uint8_t> bytes);
  void Clean();

 private:
  static constexpr size_t kRingBytes = 6 * BytesPerBlock(48000, 2);

  void OnInstallFinished(AudioPluginInstallState state);
  void StartSystemAudioLoopback();
  void StopSystemAudioLoopback();
  AudioDeviceProperty SelectVirtualDevice();
  void HideVirtualDevice();

  void OnRecorderStarted(const AudioDeviceProperty& device) override;
  void OnRecorderStopped(const AudioDeviceProperty&) override { client_->OnSystemLoopbackStopped(); }
  void OnRecorderError(VykMistraWarning code, const AudioEventMsg& message) override;
  void OnDeliverRecordedData(int sample_rate, int channels, ByteSpan bytes) override;

  Client* const client_;
  const task::RunnerPtr runner_;
  AudioPluginInstallState install_state_ = AudioPluginInstallState::kAuthCancel;
  bool installing_ = false;
  std::vector<SystemLoopbackObserver*> awaiting_install_;
  std::optional<AudioDeviceProperty> previous_default_;  // Set while the loopback device is shown.

  std::mutex observer_mutex_;
  std::vector<SystemLoopbackObserver*> observers_;
  std::mutex ring_mutex_;
  ResampledRingBuffer ring_{kRingBytes};
  std::vector<int16_t> playout_block_;
  std::atomic<bool> started_ = false;
  std::atomic<bool> playout_consuming_ = false;
  std::unique_ptr<AudioDeviceRecorder> recorder_;
  task::Lifetime lifetime_;
};

}  // namespace mistra::audio
