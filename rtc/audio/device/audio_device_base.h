#pragma once

#include "platform/task/observer_list.h"
#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// What a device is on any platform: a list of observers, and the voice processing's source of device state.
class AudioDeviceBase : public AudioDevice, public AudioDspConfigManager::DeviceStatusProvider {
 public:
  static std::unique_ptr<AudioDeviceBase> Create(AudioPreprocessor* preprocessor);

  void AddObserver(StateObserver* observer) override { observers_.Add(observer); }
  void RemoveObserver(StateObserver* observer) override { observers_.Remove(observer); }

 protected:
  task::CrossThreadObserverList<StateObserver> observers_;
};

}  // namespace mistra::audio
