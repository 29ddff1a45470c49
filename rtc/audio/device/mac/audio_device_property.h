#pragma once

#include "platform/sound/devices.h"
#include "rtc/audio/device/audio_device_info.h"
#include "rtc/audio/dsp_processing/audio_device_status.h"

namespace mistra::audio {

namespace sound = platform::sound;

inline constexpr char kLoopbackDeviceName[] = "Wavo Audio Device";

// One side of one device. What identifies it is a copy, and stays readable after the device has gone; rate, volume and
// the like are the system's present values, and 0 for a device that is not there.
class AudioDeviceProperty {
 public:
  AudioDeviceProperty() = default;
  explicit AudioDeviceProperty(sound::Endpoint endpoint) : identity_(std::move(endpoint)) {}

  // Invalid when the device has no such side.
  static AudioDeviceProperty GetDevice(uint32_t id, DeviceDirection direction);
  static AudioDeviceProperty GetInputDevice(uint32_t id) { return GetDevice(id, DeviceDirection::kCapture); }
  static AudioDeviceProperty GetOutputDevice(uint32_t id) { return GetDevice(id, DeviceDirection::kPlayout); }
  static AudioDeviceProperty GetSystemDefault(DeviceDirection direction);

  void FillProperties();
  bool operator==(const AudioDeviceProperty& other) const;

  uint32_t GetID() const { return identity_.id; }
  const std::string& GetName() const { return identity_.name; }
  const std::string& GetUniqueID() const { return identity_.unique_id; }
  DeviceDirection direction() const { return IsInput() ? DeviceDirection::kCapture : DeviceDirection::kPlayout; }

  bool IsValid() const { return identity_.id != 0; }
  bool IsInput() const { return IsValid() && identity_.side == sound::Side::kInput; }
  bool IsOutput() const { return IsValid() && identity_.side == sound::Side::kOutput; }
  bool IsBuiltIn() const { return IsAttachedBy(sound::Transport::kBuiltIn); }
  bool IsVirtual() const { return IsAttachedBy(sound::Transport::kVirtual); }
  bool IsUSB() const { return IsAttachedBy(sound::Transport::kUsb); }
  bool IsHeadPhone() const;
  // By the service's lists of external sound cards.
  bool IsSoundCard() const;
  AudioDeviceType GetAudioDeviceType() const;
  // Whether the two are the input and the output of one thing, such as a headset.
  bool IsPaired(const AudioDeviceProperty& other) const;
  // Invalid when there is none.
  AudioDeviceProperty GetPairedDevice() const;

  bool IsAlive() const { return Present().id != 0; }
  bool IsSystemDefault() const { return Present().is_default; }
  bool MakeSystemDefault() const { return sound::SetDefaultDevice(identity_.id, identity_.side); }
  int GetSampleRate() const { return Present().sample_rate; }
  int GetChannels() const { return Present().channels; }

  static constexpr unsigned MinVolume() { return 0; }
  static constexpr unsigned MaxVolume() { return 100; }
  static unsigned VolumeOf(const sound::Endpoint& endpoint);
  unsigned GetVolume() const { return VolumeOf(Present()); }
  // 0 also mutes, and any other volume unmutes.
  void SetVolume(unsigned volume) const;
  float GetVolumeDB() const { return IsAlive() ? Present().volume_db : 0; }
  void SetVolumeDB(float db) const { sound::SetVolumeDb(identity_.id, identity_.side, db); }
  bool IsMute() const { return Present().muted; }
  void SetMute(bool muted) const { sound::SetMuted(identity_.id, identity_.side, muted); }

  std::string ToString() const;

 private:
  bool IsAttachedBy(sound::Transport transport) const { return IsValid() && identity_.transport == transport; }
  sound::Endpoint Present() const;

  sound::Endpoint identity_;
};

}  // namespace mistra::audio
