#pragma once

#include "rtc/audio/device/audio_io_interface.h"

namespace mistra {
struct ServerAudioConfig;
}

namespace mistra::audio {

// Receives what other programs play.
class SystemLoopbackObserver {
 public:
  // On the loopback's capture thread, with the observer list locked.
  virtual void OnLoopbackDataAvailable(const AudioFrame& frame) = 0;

 protected:
  ~SystemLoopbackObserver() = default;
};

// The engine's one owner of microphone and speaker. Any thread may call it: getters answer at once, and changes are
// made later, in order, on the device's thread.
class AudioDevice {
 public:
  // Called on the runner on which it was added.
  class StateObserver {
   public:
    virtual void OnAudioError(VykMistraError, const AudioEventMsg&) {}
    virtual void OnAudioWarning(VykMistraWarning, const AudioEventMsg&) {}
    virtual void OnAudioCaptureStarted(const AudioEventMsg&) {}
    virtual void OnAudioCaptureStopped(const AudioEventMsg&) {}
    virtual void OnAudioPlayoutStarted(const AudioEventMsg&) {}
    virtual void OnAudioPlayoutStopped(const AudioEventMsg&) {}
    virtual void OnAudioCaptureDeviceChanged(const AudioEventMsg&, const AudioDeviceInfo&) {}
    virtual void OnAudioPlayoutDeviceChanged(const AudioEventMsg&, const AudioDeviceInfo&) {}
    virtual void OnAudioCaptureDeviceVolumeChanged(const AudioEventMsg&, int /*volume*/) {}
    virtual void OnAudioPlayoutDeviceVolumeChanged(const AudioEventMsg&, int /*volume*/) {}
    virtual void OnAudioCaptureDeviceMuteStateChanged(const AudioEventMsg&, bool /*muted*/) {}
    virtual void OnAudioPlayoutDeviceMuteStateChanged(const AudioEventMsg&, bool /*muted*/) {}
    virtual void OnAudioDevicesAdded(const AudioEventMsg&, const std::vector<AudioDeviceInfo>&) {}
    virtual void OnAudioDevicesRemoved(const AudioEventMsg&, const std::vector<AudioDeviceInfo>&) {}
    virtual void OnAudioSystemLoopbackStarted(VykMistraError /*result*/, const AudioEventMsg&) {}
    virtual void OnAudioSystemLoopbackStopped(const AudioEventMsg&) {}

   protected:
    ~StateObserver() = default;
  };

  virtual ~AudioDevice() = default;

  // Adding does nothing on a thread without a runner.
  virtual void AddObserver(StateObserver* observer) = 0;
  virtual void RemoveObserver(StateObserver* observer) = 0;

  virtual std::vector<AudioDeviceInfo> GetAllPlayoutDevices() = 0;
  virtual std::vector<AudioDeviceInfo> GetAllRecordingDevices() = 0;
  virtual void SetPlayoutDevice(const AudioDeviceInfo& device) = 0;
  virtual AudioDeviceInfo GetPlayoutDevice() = 0;
  virtual void SetRecordingDevice(const AudioDeviceInfo& device) = 0;
  virtual AudioDeviceInfo GetRecordingDevice() = 0;
  // Unless 0, a device that is plugged in takes over.
  virtual void SetDeviceSwitchStrategy(int strategy) = 0;
  virtual void SetFollowSystemDefaultDeviceEnabled(DeviceDirection direction, bool enabled) = 0;

  // Volumes run from 0, which also mutes, to 100.
  virtual void SetSpeakerVolume(unsigned volume) = 0;
  virtual unsigned GetSpeakerVolume() const = 0;
  virtual void SetMicrophoneVolume(unsigned volume) = 0;
  virtual unsigned GetMicrophoneVolume() const = 0;
  virtual void SetSpeakerMute(bool muted) = 0;
  virtual bool IsSpeakerMute() const = 0;
  virtual void SetMicrophoneMute(bool muted) = 0;
  virtual bool IsMicrophoneMute() const = 0;

  // System sound is recorded while there is an observer. One that was removed is not called again.
  virtual void AddLoopbackObserver(SystemLoopbackObserver* observer) = 0;
  virtual void RemoveLoopbackObserver(SystemLoopbackObserver* observer) = 0;

  // Takes effect at the next start.
  virtual void SetIOFactory(IOFactory factory) = 0;

  // For the engine.
  virtual void Initialize() = 0;
  virtual void Terminate() = 0;
  virtual void StartPlayout() = 0;
  virtual void StopPlayout() = 0;
  virtual void StartRecording() = 0;
  virtual void StopRecording() = 0;
  virtual void SetAudioQualityParams(const AudioQualityDeviceParams& params) = 0;

  // A desktop has no use for these.
  virtual void SetLowLatencyModeEnabled(bool) {}
  virtual void Restart() {}
  virtual void SetSystemLoopbackDevice(const std::string&) {}
  virtual void SetBluetoothA2DPEnabled(bool) {}
  virtual void SetServerConfig(const ServerAudioConfig&) {}
  virtual void SetHasRemoteStream(bool) {}
  virtual void Reset() {}
};

}  // namespace mistra::audio
