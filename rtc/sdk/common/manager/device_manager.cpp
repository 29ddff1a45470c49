#include "rtc/sdk/common/manager/device_manager.h"

#include <algorithm>

#include "platform/task/weak.h"
#include "rtc/audio/audio_engine.h"
#include "rtc/sdk/common/manager/api_log.h"

namespace mistra::manager {
namespace {

using audio::DeviceDirection;
using internal::DeviceInfo;
using internal::MediaDeviceState;
using internal::MediaDeviceType;
using enum internal::MediaDeviceType;

constexpr unsigned kMaxVolume = 100;

int Refuse(const std::string& reason) {
  MISTRA_LOG(kWarning, "DeviceManager:{}", reason);
  return -1;
}

int RefuseCamera() { return Refuse("media device type(camera) is invalid"); }

}  // namespace

DeviceManager::DeviceManager(audio::AudioDevice* audio_device, std::shared_ptr<OnlineLogger> online_logger,
                             task::RunnerPtr task_runner, std::weak_ptr<ManagerProxyInterface> manager_proxy,
                             std::weak_ptr<Client> client, std::shared_ptr<PlatformDispatcher> dispatcher,
                             audio::AudioQualityManager* audio_quality_manager)
    : audio_device_(audio_device),
      online_logger_(std::move(online_logger)),
      task_runner_(std::move(task_runner)),
      manager_proxy_(std::move(manager_proxy)),
      client_(std::move(client)),
      dispatcher_(std::move(dispatcher)),
      audio_quality_manager_(audio_quality_manager),
      validator_(audio::AudioDeviceValidatorInterface::Create(this)) {
  audio::AudioEngine::GetInstance()->Initialize();
  InitCacheAudioDeviceInfo();
  cameras_->AddObserver(this);
  audio_device_->AddObserver(this);
}

DeviceManager::~DeviceManager() {
  // Events and levels arrive on the runner, so only there can they be cut off safely.
  const auto detach = [this] {
    cameras_->RemoveObserver(this);
    audio_device_->RemoveObserver(this);
    DoStopCameraDeviceTest();
    validator_.reset();
  };
  if (!task_runner_->PostAndWait(detach)) detach();
  audio::AudioEngine::GetInstance()->Terminate();
}

void DeviceManager::SetDeviceManagerClient(std::weak_ptr<internal::DeviceManagerClient> client) {
  std::lock_guard lock(mutex_);
  device_client_ = std::move(client);
}

std::vector<DeviceInfo> DeviceManager::GetDevicesList(MediaDeviceType type) {
  std::vector<DeviceInfo> list;
  if (type == kCamera) {
    for (const auto& camera : cameras_->GetCameraDeviceList()) list.push_back({camera.device_id, camera.device_name});
  } else if (type == kMicrophone || type == kSpeaker) {
    const auto devices =
        type == kSpeaker ? audio_device_->GetAllPlayoutDevices() : audio_device_->GetAllRecordingDevices();
    for (const auto& device : devices) list.push_back({device.id, device.name});
  }
  return list;
}

int DeviceManager::SetCurrentDevice(MediaDeviceType type, const std::string& id_or_name) {
  MISTRA_ONLINE_LOG(online_logger_, kInfo, "{}",
                    MANAGER_API_LINE(kApi, "[type:{}|device_id:{}]", MediaDeviceTypeToString(type), id_or_name));
  if (id_or_name.empty()) return Refuse("device id is empty");
  const std::vector<DeviceInfo> list = GetDevicesList(type);
  const auto found = std::ranges::find_if(list, [&](const DeviceInfo& device) {
    return device.device_id == id_or_name || device.device_name == id_or_name;
  });
  if (found == list.end()) return Refuse("not find device info with id: " + id_or_name);
  {
    std::lock_guard lock(mutex_);
    (type == kCamera ? current_camera_ : CacheOf(type)->device) = *found;
  }
  return Post([this, type, id = found->device_id] { DoSetCurrentDevice(type, id); });
}

void DeviceManager::DoSetCurrentDevice(MediaDeviceType type, const std::string& id) {
  if (type == kMicrophone) return audio_device_->SetRecordingDevice({.id = id, .direction = DeviceDirection::kCapture});
  if (type == kSpeaker) return audio_device_->SetPlayoutDevice({.id = id, .direction = DeviceDirection::kPlayout});
  if (test_producer_) test_producer_->SetCaptureParams(CameraParams(id));
  if (const auto owner = manager_proxy_.lock()) owner->SetCaptureParams(CameraParams(id));
}

DeviceInfo DeviceManager::GetCurrentDevice(MediaDeviceType type) {
  if (type != kCamera) {
    std::lock_guard lock(mutex_);
    return CacheOf(type) ? CacheOf(type)->device : DeviceInfo();
  }
  const std::vector<DeviceInfo> list = GetDevicesList(kCamera);
  if (list.empty()) return {};
  std::lock_guard lock(mutex_);
  const auto chosen = std::ranges::find(list, current_camera_.device_id, &DeviceInfo::device_id);
  return chosen != list.end() ? *chosen : list.front();
}

int DeviceManager::SetCurrentDeviceVolume(MediaDeviceType type, unsigned volume) {
  MANAGER_API_LOG(kApi, "[type:{}|volume:{}]", MediaDeviceTypeToString(type), volume);
  if (volume > kMaxVolume) return Refuse(Format("volume({}) is invalid", volume));
  if (type == kCamera) return RefuseCamera();
  NotifyDeviceVolumeChanged(type, static_cast<int>(volume));
  return Post([=, this] {
    if (type == kSpeaker) audio_device_->SetSpeakerVolume(volume);
    if (type == kMicrophone) audio_device_->SetMicrophoneVolume(volume);
  });
}

int DeviceManager::GetCurrentDeviceVolume(MediaDeviceType type) {
  std::lock_guard lock(mutex_);
  return CacheOf(type) ? static_cast<int>(CacheOf(type)->volume) : -1;
}

int DeviceManager::SetCurrentDeviceMute(MediaDeviceType type, bool mute) {
  MISTRA_ONLINE_LOG(online_logger_, kInfo, "{}",
                    MANAGER_API_LINE(kApi, "[type:{}|mute:{}]", MediaDeviceTypeToString(type), FlagText(mute)));
  if (type == kCamera) return RefuseCamera();
  NotifyDeviceMuteStateChanged(type, mute);
  return Post([=, this] {
    if (type == kSpeaker) audio_device_->SetSpeakerMute(mute);
    if (type == kMicrophone) audio_device_->SetMicrophoneMute(mute);
  });
}

bool DeviceManager::GetCurrentDeviceMute(MediaDeviceType type) {
  std::lock_guard lock(mutex_);
  return CacheOf(type) && CacheOf(type)->mute;
}

int DeviceManager::EnableFollowingDefaultAudioDevice(MediaDeviceType type, bool enable) {
  MANAGER_API_LOG(kApi, "[enable:{}|device:{}]", FlagText(enable), MediaDeviceTypeToString(type));
  if (type == kCamera) return RefuseCamera();
  return Post([=, this] {
    if (type == kSpeaker) audio_device_->SetFollowSystemDefaultDeviceEnabled(DeviceDirection::kPlayout, enable);
    if (type == kMicrophone) audio_device_->SetFollowSystemDefaultDeviceEnabled(DeviceDirection::kCapture, enable);
  });
}

void DeviceManager::InitCacheAudioDeviceInfo() {
  std::lock_guard lock(mutex_);
  RefreshCacheDeviceInfo(true, true);
}

void DeviceManager::UpdateCacheDeviceByDeviceId(const std::string&, MediaDeviceType type) {
  std::lock_guard lock(mutex_);
  RefreshCacheDeviceInfo(type == kMicrophone, type == kSpeaker);
}

void DeviceManager::RefreshCacheDeviceInfo(bool microphone, bool speaker) {
  if (microphone) {
    const audio::AudioDeviceInfo device = audio_device_->GetRecordingDevice();
    microphone_ = {{device.id, device.name}, audio_device_->GetMicrophoneVolume(), audio_device_->IsMicrophoneMute()};
  }
  if (speaker) {
    const audio::AudioDeviceInfo device = audio_device_->GetPlayoutDevice();
    speaker_ = {{device.id, device.name}, audio_device_->GetSpeakerVolume(), audio_device_->IsSpeakerMute()};
  }
}

void DeviceManager::NotifyDeviceVolumeChanged(MediaDeviceType type, int volume) {
  std::lock_guard lock(mutex_);
  if (AudioCacheDeviceInfo* cache = CacheOf(type)) cache->volume = volume;
}

void DeviceManager::NotifyDeviceMuteStateChanged(MediaDeviceType type, bool mute) {
  std::lock_guard lock(mutex_);
  if (AudioCacheDeviceInfo* cache = CacheOf(type)) cache->mute = mute;
}

void DeviceManager::NotifyDeviceChangedEvent(const std::string& device_id, MediaDeviceType type,
                                             MediaDeviceState state) {
  if (state == MediaDeviceState::kActive) UpdateCacheDeviceByDeviceId(device_id, type);
  dispatcher_->DispatchAsync(
      task::BindWeak(DeviceClient(), &internal::DeviceManagerClient::OnDeviceChanged, device_id, type, state));
}

std::string DeviceManager::ToString() const { return ApiTag(online_logger_); }

void DeviceManager::OnCameraDeviceAdd(const video::VideoDeviceInfo& device) {
  NotifyDeviceChangedEvent(device.device_id, kCamera, MediaDeviceState::kAdded);
}

void DeviceManager::OnCameraDeviceRemove(const video::VideoDeviceInfo& device) {
  const std::vector<DeviceInfo> list = GetDevicesList(kCamera);
  {
    std::lock_guard lock(mutex_);
    if (current_camera_.device_id == device.device_id) current_camera_ = list.empty() ? DeviceInfo() : list.front();
  }
  NotifyDeviceChangedEvent(device.device_id, kCamera, MediaDeviceState::kRemoved);
}

void DeviceManager::OnAudioCaptureDeviceChanged(AudioEvent, const audio::AudioDeviceInfo& device) {
  NotifyDeviceChangedEvent(device.id, kMicrophone, MediaDeviceState::kActive);
}

void DeviceManager::OnAudioPlayoutDeviceChanged(AudioEvent, const audio::AudioDeviceInfo& device) {
  NotifyDeviceChangedEvent(device.id, kSpeaker, MediaDeviceState::kActive);
}

void DeviceManager::OnAudioCaptureDeviceVolumeChanged(AudioEvent, int volume) {
  NotifyDeviceVolumeChanged(kMicrophone, volume);
}

void DeviceManager::OnAudioPlayoutDeviceVolumeChanged(AudioEvent, int volume) {
  NotifyDeviceVolumeChanged(kSpeaker, volume);
}

void DeviceManager::OnAudioCaptureDeviceMuteStateChanged(AudioEvent, bool muted) {
  NotifyDeviceMuteStateChanged(kMicrophone, muted);
}

void DeviceManager::OnAudioPlayoutDeviceMuteStateChanged(AudioEvent, bool muted) {
  NotifyDeviceMuteStateChanged(kSpeaker, muted);
}

void DeviceManager::OnAudioDevicesAdded(AudioEvent, AudioDevices devices) {
  for (const auto& device : devices) {
    NotifyDeviceChangedEvent(device.id, internal::DeviceDirectionToMidiaDeviceType(device.direction),
                             MediaDeviceState::kAdded);
  }
}

void DeviceManager::OnAudioDevicesRemoved(AudioEvent, AudioDevices devices) {
  for (const auto& device : devices) {
    NotifyDeviceChangedEvent(device.id, internal::DeviceDirectionToMidiaDeviceType(device.direction),
                             MediaDeviceState::kRemoved);
  }
}

int DeviceManager::Post(task::Task work) {
  task_runner_->Post([weak_self = weak_from_this(), work = std::move(work)]() mutable {
    const auto self = weak_self.lock();
    if (self && !self->manager_proxy_.expired()) work();
  });
  return 0;
}

std::weak_ptr<internal::DeviceManagerClient> DeviceManager::DeviceClient() {
  std::lock_guard lock(mutex_);
  return device_client_;
}

DeviceManager::AudioCacheDeviceInfo* DeviceManager::CacheOf(MediaDeviceType type) {
  if (type == kMicrophone) return &microphone_;
  return type == kSpeaker ? &speaker_ : nullptr;
}

video::CaptureParams DeviceManager::CameraParams(const std::string& id) {
  return {.source = video::SourceType::kCamera, .device_info = video::VideoDeviceInfo{.device_id = id}};
}

}  // namespace mistra::manager
