/*
 * Lists the devices of the sound server and turns changes of that list into calls on an observer.
 * Each new list is compared with known_, the one before it: endpoints that went or came are
 * reported first, then changed properties and new defaults. Changed properties are reported only
 * for devices in monitored_, which StartMonitorDevice and StopMonitorDevice maintain. known_ and
 * monitored_ have no lock, so the instance methods belong on the runner.
 */
#include "rtc/audio/device/mac/audio_device_manager_mac.h"

#include <algorithm>
#include <charconv>

namespace mistra::audio {
namespace {

// The result points into the list and is valid only while that list is unchanged; null means that
// the endpoint is not there.
const sound::Endpoint* FindSame(const sound::Endpoints& list, const sound::Endpoint& wanted) {
  const auto found = std::ranges::find_if(
      list, [&](const sound::Endpoint& endpoint) { return endpoint.id == wanted.id && endpoint.side == wanted.side; });
  return found == list.end() ? nullptr : &*found;
}

// Sides are compared, not devices: the server announces the two sides of a card one after the other.
AudioDeviceProperties OnlyIn(const sound::Endpoints& list, const sound::Endpoints& other) {
  AudioDeviceProperties devices;
  for (const sound::Endpoint& endpoint : list) {
    // If the old list has only the output of device 5 and the new one has both sides, only the
    // input counts as added.
    if (!FindSame(other, endpoint)) devices.emplace_back(endpoint);
  }
  return devices;
}

}  // namespace

AudioDeviceProperties AudioDeviceManager::GetAllDeviceProperty(DeviceDirection direction) {
  AudioDeviceProperties devices;
  for (sound::Endpoint& endpoint : sound::ListEndpoints()) devices.emplace_back(std::move(endpoint));
  std::erase_if(devices, [direction](const AudioDeviceProperty& device) { return device.direction() != direction; });
  return devices;
}

std::vector<AudioDeviceInfo> AudioDeviceManager::GetAudioDevices(const AudioDeviceProperties& devices) {
  std::vector<AudioDeviceInfo> infos;
  for (const AudioDeviceProperty& device : devices) infos.push_back(GetAudioDevice(device));
  return infos;
}

AudioDeviceInfo AudioDeviceManager::GetAudioDevice(const AudioDeviceProperty& device) {
  return {std::to_string(device.GetID()), device.GetName(), device.direction(), device.IsSystemDefault()};
}

AudioDeviceProperty AudioDeviceManager::GetAudioDeviceProperty(const AudioDeviceInfo& info) {
  // Stays 0 if the text does not start with a number or the number is too large for 32 bits;
  // "12ab" gives 12.
  uint32_t id = 0;
  std::from_chars(info.id.data(), info.id.data() + info.id.size(), id);
  return AudioDeviceProperty::GetDevice(id, info.direction);
}

AudioDeviceManager::AudioDeviceManager(AudioDeviceChangeObserver* observer, task::RunnerPtr runner)
    : observer_(observer), runner_(std::move(runner)) {}

void AudioDeviceManager::StartListeningDeviceChange() {
  const auto on_change = [this](sound::Endpoints endpoints) { HandleDeviceChange(std::move(endpoints)); };
  // Watching starts before the list is taken: the other way round, a change between the two steps
  // would go unnoticed. The callback is bound to the runner, and the guard ties it to lifetime_,
  // because the lambda holds a bare this.
  watcher_.emplace(task::BindToRunner(runner_, lifetime_.Guard(on_change)));
  known_ = sound::ListEndpoints();
}

void AudioDeviceManager::StartMonitorDevice(const AudioDeviceProperty& device) {
  // Removing the entry first keeps it single, so one stop is enough after repeated starts.
  StopMonitorDevice(device);
  monitored_.emplace_back(device.GetID(), device.IsInput());
}

void AudioDeviceManager::StopMonitorDevice(const AudioDeviceProperty& device) {
  std::erase(monitored_, Key(device.GetID(), device.IsInput()));
}

void AudioDeviceManager::HandleDeviceChange(sound::Endpoints endpoints) {
  // known_ is already the new list when the observer is called, while before keeps the old one for
  // the comparisons.
  const sound::Endpoints before = std::exchange(known_, std::move(endpoints));
  if (const auto removed = OnlyIn(before, known_); !removed.empty()) observer_->OnDevicePlugOut(removed);
  if (const auto added = OnlyIn(known_, before); !added.empty()) observer_->OnDevicePlugIn(added);

  for (const sound::Endpoint& now : known_) {
    const sound::Endpoint* old = FindSame(before, now);
    if (old) ReportPropertyChanges(*old, now);
    // Only an endpoint that has just become the default passes. When the default moves from 4 to
    // 7, 4 is skipped as no longer default and 7 is reported; a new endpoint that arrives as
    // default is reported too.
    if (!now.is_default || (old && old->is_default)) continue;
    if (now.side == sound::Side::kInput) {
      observer_->OnSystemRecordingDeviceChanged(now.id);
    } else {
      observer_->OnSystemPlayoutDeviceChanged(now.id);
    }
  }
}

void AudioDeviceManager::ReportPropertyChanges(const sound::Endpoint& before, const sound::Endpoint& now) {
  const AudioDeviceProperty device(now);
  // The side is part of the key, so monitoring the output of a card brings no reports about its
  // input.
  if (std::ranges::count(monitored_, Key(now.id, device.IsInput())) == 0) return;
  if (now.sample_rate != before.sample_rate) observer_->OnDeviceSampleRateChanged(now.id);
  if (now.muted != before.muted) observer_->OnDeviceMuteChangeed(now.id, device.direction());
  if (now.port != before.port && device.IsBuiltIn()) observer_->OnDeviceDatasourceChanged(now.id);
  // Compares the converted volumes, so a change too small to alter the unsigned value is not
  // reported.
  if (const unsigned volume = AudioDeviceProperty::VolumeOf(now); volume != AudioDeviceProperty::VolumeOf(before)) {
    observer_->OnDeviceVolumeChangeed(now.id, device.direction(), volume);
  }
}

}  // namespace mistra::audio
