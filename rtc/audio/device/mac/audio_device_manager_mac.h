#pragma once

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/audio/device/mac/audio_device_property.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

using AudioDeviceProperties = std::vector<AudioDeviceProperty>;

class AudioDeviceChangeObserver {
 public:
  virtual void OnDevicePlugIn(const AudioDeviceProperties& devices) = 0;
  virtual void OnDevicePlugOut(const AudioDeviceProperties& devices) = 0;
  virtual void OnSystemPlayoutDeviceChanged(uint32_t id) = 0;
  virtual void OnSystemRecordingDeviceChanged(uint32_t id) = 0;

  // For monitored devices only.
  virtual void OnDeviceSampleRateChanged(uint32_t id) = 0;
  virtual void OnDeviceMuteChangeed(uint32_t id, DeviceDirection direction) = 0;
  virtual void OnDeviceDatasourceChanged(uint32_t id) = 0;
  virtual void OnDeviceVolumeChangeed(uint32_t id, DeviceDirection direction, unsigned volume) = 0;

 protected:
  ~AudioDeviceChangeObserver() = default;
};

// The catalogue of devices. The static queries are for any thread; an instance lives on its runner, where it turns
// changes of the system's list into calls on the observer.
class AudioDeviceManager {
 public:
  static AudioDeviceProperties GetAllDeviceProperty(DeviceDirection direction);
  static std::vector<AudioDeviceInfo> GetAudioDevices(const AudioDeviceProperties& devices);
  static AudioDeviceInfo GetAudioDevice(const AudioDeviceProperty& device);
  static AudioDeviceProperty GetAudioDeviceProperty(const AudioDeviceInfo& info);

  AudioDeviceManager(AudioDeviceChangeObserver* observer, task::RunnerPtr runner);

  void StartListeningDeviceChange();
  void StopListeningDeviceChange() { watcher_.reset(); }
  void StartMonitorDevice(const AudioDeviceProperty& device);
  void StopMonitorDevice(const AudioDeviceProperty& device);

 private:
  using Key = std::pair<uint32_t, bool>;  // The id, and whether it is the input side.

  void HandleDeviceChange(sound::Endpoints endpoints);
  void ReportPropertyChanges(const sound::Endpoint& before, const sound::Endpoint& now);

  AudioDeviceChangeObserver* const observer_;
  const task::RunnerPtr runner_;
  sound::Endpoints known_;
  std::vector<Key> monitored_;
  task::Lifetime lifetime_;
  std::optional<sound::DeviceWatcher> watcher_;
};

}  // namespace mistra::audio
