/*
 * Holds the state of the desktop device and its small accessors. Two Side objects carry what
 * capture and playout each need, so one set of private methods serves both directions. Setters for
 * volume and mute copy the current device and post the change to the runner, while the matching
 * getters query such a copy on the calling thread. The paths, the catalogue and the loopback
 * report back through private base classes, which keeps those callbacks out of the public
 * interface.
 */
#pragma once

#include "platform/task/thread.h"
#include "rtc/audio/device/audio_device_base.h"
#include "rtc/audio/device/mac/audio_device_filter_mac.h"
#include "rtc/audio/device/mac/audio_device_manager_mac.h"
#include "rtc/audio/device/mac/audio_device_player_mac.h"
#include "rtc/audio/device/mac/system_loopback_recorder_manager.h"
#include "rtc/audio/fine_audio_buffer.h"

namespace mistra::audio {

// The desktop's audio device. Every change of state runs on its own thread. Choosing devices and following the system's
// changes is in audio_device_selection.cpp.
class AudioDeviceMac final : public AudioDeviceBase,
                             private AudioDeviceRecorder::Client,
                             private AudioDevicePlayer::Client,
                             private AudioDeviceChangeObserver,
                             private SystemLoopbackRecorderManager::Client {
 public:
  // Only the buffer is set up here. runner_ stays empty until Initialize, so methods that post
  // must not be called before it.
  explicit AudioDeviceMac(AudioPreprocessor* preprocessor) : fine_buffer_(preprocessor) {}
  // Terminate may have run already; resetting the empty members again does nothing.
  ~AudioDeviceMac() override { Terminate(); }

  void Initialize() override;
  void Terminate() override;
  void StartPlayout() override;
  void StopPlayout() override;
  void StartRecording() override;
  void StopRecording() override;
  void SetAudioQualityParams(const AudioQualityDeviceParams& params) override;
  void SetIOFactory(IOFactory factory) override;
  void AddLoopbackObserver(SystemLoopbackObserver* observer) override;
  void RemoveLoopbackObserver(SystemLoopbackObserver* observer) override;

  std::vector<AudioDeviceInfo> GetAllPlayoutDevices() override;
  std::vector<AudioDeviceInfo> GetAllRecordingDevices() override;
  void SetPlayoutDevice(const AudioDeviceInfo& device) override { Select(playout_, device); }
  void SetRecordingDevice(const AudioDeviceInfo& device) override { Select(capture_, device); }
  AudioDeviceInfo GetPlayoutDevice() override { return AudioDeviceManager::GetAudioDevice(Current(playout_)); }
  AudioDeviceInfo GetRecordingDevice() override { return AudioDeviceManager::GetAudioDevice(Current(capture_)); }
  // Any value but 0 turns switching on, negative ones included.
  void SetDeviceSwitchStrategy(int strategy) override { switch_on_plug_in_ = strategy != 0; }
  void SetFollowSystemDefaultDeviceEnabled(DeviceDirection direction, bool enabled) override;

  void SetSpeakerVolume(unsigned volume) override { Adjust(playout_, &AudioDeviceProperty::SetVolume, volume); }
  void SetMicrophoneVolume(unsigned volume) override { Adjust(capture_, &AudioDeviceProperty::SetVolume, volume); }
  void SetMicrophoneVolumeDB(float db) { Adjust(capture_, &AudioDeviceProperty::SetVolumeDB, db); }
  void SetSpeakerMute(bool muted) override { Adjust(playout_, &AudioDeviceProperty::SetMute, muted); }
  void SetMicrophoneMute(bool muted) override { Adjust(capture_, &AudioDeviceProperty::SetMute, muted); }
  // Current returns a copy, so the query to the device is made without holding device_mutex_. The
  // other getters here work the same way.
  unsigned GetSpeakerVolume() const override { return Current(playout_).GetVolume(); }
  unsigned GetMicrophoneVolume() const override { return Current(capture_).GetVolume(); }
  float GetMicrophoneVolumeDB() const { return Current(capture_).GetVolumeDB(); }
  bool IsSpeakerMute() const override { return Current(playout_).IsMute(); }
  bool IsMicrophoneMute() const override { return Current(capture_).IsMute(); }

  AudioDeviceStatus GetCurrentStatus() const override;
  // Reads and clears in one step: of several callers only one gets true for a change, and a change
  // that arrives in between is not lost, as it could be with a separate load and store.
  bool CheckAndResetDspState() override { return dsp_state_changed_.exchange(false); }
  AudioDeviceAGCInfo GetDeviceAGCInfo() const override;
  void SetCalculatedAGCInfoToDevice(const AudioDspConfigManager::CalculatedAGCInfo& info) override;
  void SetAnalogAGCEnabled(bool enabled) override { analog_agc_enabled_ = enabled; }

 private:
  // Who needs a path to run.
  enum PlayoutOperationFlag : uint8_t { kForEngine = 1, kForLoopback = 2 };

  // The const direction and the atomic make a Side impossible to copy, so it is handed around by
  // reference. In the constructor of the owner only the direction is given; path and filter are
  // filled by Initialize.
  struct Side {
    const DeviceDirection direction;
    std::unique_ptr<AudioDevicePath> path;
    std::optional<AudioDeviceFilterMac> filter;
    // PlayoutOperationFlag bits; the path is stopped when the last one is cleared. Starting twice
    // for the same user is undone by one stop.
    uint8_t users = 0;
    bool follow_default = true;
    std::atomic<bool> running = false;  // For other threads, which must not touch the path.
    // These two under the device lock. The type is kept because every captured block asks for it.
    AudioDeviceProperty current;
    AudioDeviceType type = AudioDeviceType::kUnknown;

    bool IsCapture() const { return direction == DeviceDirection::kCapture; }
  };

  // The change goes to the device that is current at the call.
  template <typename Value>
  void Adjust(const Side& side, void (AudioDeviceProperty::*set)(Value) const, Value value) {
    // The task holds its own copy of the device and never touches the Side, so a switch that
    // happens before it runs does not redirect it. Value is deduced from both the setter and the
    // argument, whose types must therefore match exactly: an int passed for an unsigned volume
    // does not compile.
    runner_->Post([device = Current(side), set, value] { (device.*set)(value); });
  }

  Side& SideOf(DeviceDirection direction) { return direction == DeviceDirection::kCapture ? capture_ : playout_; }
  // Locks device_mutex_, which is not recursive, so neither this nor SetCurrent may be called with
  // the lock held. GetCurrentStatus reads the fields directly for that reason.
  AudioDeviceProperty Current(const Side& side) const;
  void SetCurrent(Side& side, const AudioDeviceProperty& device);
  void RefreshBuiltInDevices();
  void Acquire(Side& side, PlayoutOperationFlag user);
  void Release(Side& side, PlayoutOperationFlag user);
  void StartPath(Side& side);
  void ApplyCaptureFormat();

  void Select(Side& side, const AudioDeviceInfo& info);
  bool SwitchDevice(Side& side, const AudioDeviceProperty& device, bool automatic);
  void Revive(Side& side, const AudioDeviceProperties& plugged);
  void FollowDefault(Side& side, uint32_t id);

  void OnDevicePlugIn(const AudioDeviceProperties& devices) override;
  void OnDevicePlugOut(const AudioDeviceProperties& devices) override;
  void OnSystemPlayoutDeviceChanged(uint32_t id) override { FollowDefault(playout_, id); }
  void OnSystemRecordingDeviceChanged(uint32_t id) override { FollowDefault(capture_, id); }
  void OnDeviceSampleRateChanged(uint32_t id) override;
  void OnDeviceMuteChangeed(uint32_t id, DeviceDirection direction) override;
  // The id is not needed, because both sides are looked at again.
  void OnDeviceDatasourceChanged(uint32_t) override { RefreshBuiltInDevices(); }
  void OnDeviceVolumeChangeed(uint32_t id, DeviceDirection direction, unsigned volume) override;

  void OnRecorderStarted(const AudioDeviceProperty& device) override;
  void OnRecorderStopped(const AudioDeviceProperty& device) override;
  void OnRecorderError(VykMistraWarning code, const AudioEventMsg& message) override;
  void OnDeliverRecordedData(int sample_rate, int channels, ByteSpan bytes) override;
  void OnPlayerStarted(const AudioDeviceProperty& device) override;
  void OnPlayerStopped(const AudioDeviceProperty& device) override;
  void OnPlayerError(VykMistraWarning code, const AudioEventMsg& message) override;
  void OnGetPlayoutData(int sample_rate, int channels, std::span<uint8_t> bytes) override;
  void OnSystemLoopbackStarted(VykMistraError result, const std::string& detail) override;
  void OnSystemLoopbackStopped() override;

  // Serves both directions: captured blocks enter in OnDeliverRecordedData, and playout blocks are
  // drawn from it in OnGetPlayoutData.
  FineAudioBuffer fine_buffer_;
  // Guards current and type of both sides; mutable because const getters lock it too.
  mutable std::mutex device_mutex_;
  Side capture_{DeviceDirection::kCapture};
  Side playout_{DeviceDirection::kPlayout};
  // Used on the runner only, and so without a lock.
  AudioQualityDeviceParams quality_;
  // The catalogue and the loopback are optional because they need the runner, which exists only
  // from Initialize on.
  std::optional<AudioDeviceManager> catalogue_;
  std::optional<SystemLoopbackRecorderManager> loopback_;
  std::atomic<bool> switch_on_plug_in_ = true;
  // Off at first, so calculated volumes are dropped until SetAnalogAGCEnabled(true). Atomic
  // because the setter writes it directly on the caller's thread instead of posting.
  std::atomic<bool> analog_agc_enabled_ = false;
  std::atomic<bool> dsp_state_changed_ = false;
  // Engaged from Initialize to Terminate, which is how Initialize recognises a repeated call.
  std::optional<task::Thread> thread_;
  task::RunnerPtr runner_;  // Refuses posts after Terminate.
};

}  // namespace mistra::audio
