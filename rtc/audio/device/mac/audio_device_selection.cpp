#include "rtc/audio/device/mac/audio_device_mac.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using namespace audio_base_msg;
using Catalogue = AudioDeviceManager;

std::string IdsOf(const AudioDeviceProperties& devices) {
  std::string ids;
  for (const AudioDeviceProperty& device : devices) ids += " " + std::to_string(device.GetID());
  return ids;
}

bool Includes(const AudioDeviceProperties& devices, const AudioDeviceProperty& wanted) {
  return std::ranges::any_of(devices, [&](const AudioDeviceProperty& device) {
    return device.GetID() == wanted.GetID() && device.direction() == wanted.direction();
  });
}

// The logs have several words for each direction.
std::string_view Word(DeviceDirection direction, std::string_view for_capture, std::string_view for_playout) {
  return direction == DeviceDirection::kCapture ? for_capture : for_playout;
}

}  // namespace

std::vector<AudioDeviceInfo> AudioDeviceMac::GetAllPlayoutDevices() {
  return Catalogue::GetAudioDevices(Catalogue::GetAllDeviceProperty(DeviceDirection::kPlayout));
}

std::vector<AudioDeviceInfo> AudioDeviceMac::GetAllRecordingDevices() {
  return Catalogue::GetAudioDevices(Catalogue::GetAllDeviceProperty(DeviceDirection::kCapture));
}

void AudioDeviceMac::SetFollowSystemDefaultDeviceEnabled(DeviceDirection direction, bool enabled) {
  runner_->Post([=, this] {
    if (Side& side = SideOf(direction); side.direction == direction) side.follow_default = enabled;
  });
}

void AudioDeviceMac::Select(Side& side, const AudioDeviceInfo& info) {
  runner_->Post([this, &side, info] {
    const AudioDeviceProperty device = Catalogue::GetAudioDeviceProperty(info);
    if (!device.IsValid() || SwitchDevice(side, device, false)) return;
    MISTRA_LOG(kWarning, "Set{}Device failed. id={} name={}", Word(side.direction, "Recording", "Playout"), info.id,
               info.name);
  });
}

// Playout moves to a virtual device only on request. The loopback device, whose input the server may make the default
// source together with its output, is never chosen automatically.
bool AudioDeviceMac::SwitchDevice(Side& side, const AudioDeviceProperty& device, bool automatic) {
  const std::string_view operation = Word(side.direction, "SwitchRecordDevice", "SwitchPlayDevice");
  if (!device.IsValid()) {
    MISTRA_LOG(kWarning, "{} invalid device. {}", operation, device);
    return false;
  }
  if (automatic && (side.IsCapture() ? side.filter->IsExcludedDevice(device) : device.IsVirtual())) return false;
  const AudioDeviceProperty old = side.path->device();
  if (device.GetID() == old.GetID()) {
    MISTRA_LOG(kWarning, "{} same device. {}", operation, device);
    return true;
  }
  MISTRA_LOG(kInfo, "{} to {} from  {}", operation, device, old);
  if (side.IsCapture() && side.path->IsRunning()) dsp_state_changed_ = true;
  if (!side.path->SetDevice(device)) return false;

  SetCurrent(side, device);
  catalogue_->StopMonitorDevice(old);
  if (side.path->IsRunning()) {
    catalogue_->StartMonitorDevice(device);
  } else if (side.users != 0) {
    StartPath(side);  // The old device had failed to start.
  }
  const AudioDeviceInfo info = Catalogue::GetAudioDevice(device);
  AudioDeviceInfo old_info = Catalogue::GetAudioDevice(old);
  old_info.direction = side.direction;
  observers_.Notify(
      side.IsCapture() ? &StateObserver::OnAudioCaptureDeviceChanged : &StateObserver::OnAudioPlayoutDeviceChanged,
      AudioEventMsg(DeviceChangedToString(old_info, info)), info);
  return true;
}

// A device keeps its id when it comes back, but the stream that ran on it has ended.
void AudioDeviceMac::Revive(Side& side, const AudioDeviceProperties& plugged) {
  if (side.users == 0 || !Includes(plugged, side.path->device())) return;
  side.path->Stop();
  StartPath(side);
}

void AudioDeviceMac::OnDevicePlugIn(const AudioDeviceProperties& devices) {
  MISTRA_LOG(kInfo, "OnDevicePlugIn {}", IdsOf(devices));
  const bool switching = switch_on_plug_in_;
  if (!switching) MISTRA_LOG(kWarning, "System switching disabled. Ignore device plug in.");
  for (Side* side : {&capture_, &playout_}) {
    Revive(*side, devices);
    const auto real = std::ranges::find_if(devices, [side](const AudioDeviceProperty& device) {
      return device.direction() == side->direction && !device.IsVirtual();
    });
    if (switching && real != devices.end()) SwitchDevice(*side, *real, true);
  }
  const auto infos = Catalogue::GetAudioDevices(devices);
  observers_.Notify(&StateObserver::OnAudioDevicesAdded, AudioEventMsg(DevicesAddedToString(infos)), infos);
}

void AudioDeviceMac::OnDevicePlugOut(const AudioDeviceProperties& devices) {
  MISTRA_LOG(kInfo, "OnDevicePlugOut {}", IdsOf(devices));
  for (Side* side : {&capture_, &playout_}) {
    if (Includes(devices, side->path->device())) SwitchDevice(*side, side->filter->GetSelected(), true);
  }
  const auto infos = Catalogue::GetAudioDevices(devices);
  observers_.Notify(&StateObserver::OnAudioDevicesRemoved, AudioEventMsg(DevicesRemovedToString(infos)), infos);
}

void AudioDeviceMac::FollowDefault(Side& side, uint32_t id) {
  if (!side.follow_default) return;
  side.filter->NotifySystemSelectedChanged();
  if (id == side.path->device().GetID()) {
    MISTRA_LOG(kWarning, "OnSystem{}DeviceChanged same device. {}", Word(side.direction, "Recording", "Playout"),
               side.path->device());
    return;
  }
  SwitchDevice(side, AudioDeviceProperty::GetDevice(id, side.direction), true);
}

void AudioDeviceMac::OnDeviceSampleRateChanged(uint32_t id) {
  MISTRA_LOG(kInfo, "OnDeviceSampleRateChanged id={}", id);
  for (Side* side : {&playout_, &capture_}) {
    AudioDevicePath& path = *side->path;
    if (id != path.device().GetID()) continue;
    MISTRA_LOG(kInfo, "OnDeviceSampleRateChanged {} device={}", Word(side->direction, "record", "play"), path.device());
    if (path.IsRunning() && path.device().GetSampleRate() != path.GetSampleRate()) path.Restart();
  }
}

void AudioDeviceMac::OnDeviceMuteChangeed(uint32_t id, DeviceDirection direction) {
  const Side& side = SideOf(direction);
  if (id != side.path->device().GetID()) {
    MISTRA_LOG(kWarning, "OnDeviceMuteChangeed: The device is not currently in use. {}", id);
    return;
  }
  const bool muted = side.path->device().IsMute();
  observers_.Notify(side.IsCapture() ? &StateObserver::OnAudioCaptureDeviceMuteStateChanged
                                     : &StateObserver::OnAudioPlayoutDeviceMuteStateChanged,
                    AudioEventMsg(MuteStateChangedToString(direction, muted)), muted);
}

void AudioDeviceMac::OnDeviceVolumeChangeed(uint32_t, DeviceDirection direction, unsigned volume) {
  observers_.Notify(SideOf(direction).IsCapture() ? &StateObserver::OnAudioCaptureDeviceVolumeChanged
                                                  : &StateObserver::OnAudioPlayoutDeviceVolumeChanged,
                    AudioEventMsg(VolumeChangedToString(direction, volume)), static_cast<int>(volume));
}

}  // namespace mistra::audio
