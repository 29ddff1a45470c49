#include "rtc/sdk/common/manager/public/native_device_manager.h"

#include "rtc/sdk/common/manager/device_manager.h"
#include "rtc/sdk/wavo/cpp/conversions.h"
#include "rtc/sdk/wavo/cpp/media_conversions.h"

namespace mistra {
namespace {

using manager::internal::DeviceInfo;
using manager::internal::MediaDeviceState;
using manager::internal::MediaDeviceType;

MediaDeviceType TypeOf(VykMediaDeviceType type) {
  const bool known = type >= VykMediaDeviceTypeMic && type <= VykMediaDeviceTypeCamera;
  return known ? static_cast<MediaDeviceType>(type) : MediaDeviceType::kUnknown;
}

video::ViewHandle ViewOf(void* window) { return video::WrapView(reinterpret_cast<uintptr_t>(window)); }

class VykDeviceInfo final : public IVykDeviceInfo {
 public:
  explicit VykDeviceInfo(DeviceInfo device) : device_(std::move(device)) {}

  void release() override { delete this; }
  const char* getDevicePID() override { return device_.device_id.c_str(); }
  const char* getDeviceName() override { return device_.device_name.c_str(); }

 private:
  const DeviceInfo device_;
};

class VykDeviceCollection final : public IVykDeviceCollection {
 public:
  explicit VykDeviceCollection(std::vector<DeviceInfo> devices) : devices_(std::move(devices)) {}

  uint32_t getCount() override { return devices_.size(); }
  const char* getDeviceName(uint32_t index) override { return Text(index, &DeviceInfo::device_name); }
  const char* getDevicePID(uint32_t index) override { return Text(index, &DeviceInfo::device_id); }
  const char* getDeviceProperties(uint32_t index) override { return Text(index, &DeviceInfo::device_properties); }
  void release() override { delete this; }

 private:
  const char* Text(uint32_t index, std::string DeviceInfo::*field) const {
    return index < devices_.size() ? (devices_[index].*field).c_str() : nullptr;
  }

  const std::vector<DeviceInfo> devices_;
};

}  // namespace

IVykDeviceCollection* VykDeviceManager::getDevicesList(VykMediaDeviceType type) {
  const auto manager = manager_.lock();
  return manager ? new VykDeviceCollection(manager->GetDevicesList(TypeOf(type))) : nullptr;
}

int VykDeviceManager::setCurrentDevice(VykMediaDeviceType type, const char* deviceId) {
  const auto manager = manager_.lock();
  return manager ? manager->SetCurrentDevice(TypeOf(type), deviceId ? deviceId : "") : -1;
}

IVykDeviceInfo* VykDeviceManager::getCurrentDevice(VykMediaDeviceType type) {
  const auto manager = manager_.lock();
  return manager ? new VykDeviceInfo(manager->GetCurrentDevice(TypeOf(type))) : nullptr;
}

int VykDeviceManager::setCurrentDeviceVolume(VykMediaDeviceType type, uint32_t volume) {
  const auto manager = manager_.lock();
  return manager ? manager->SetCurrentDeviceVolume(TypeOf(type), volume) : -1;
}

uint32_t VykDeviceManager::getCurrentDeviceVolume(VykMediaDeviceType type) {
  const auto manager = manager_.lock();
  return manager ? manager->GetCurrentDeviceVolume(TypeOf(type)) : 0;
}

int VykDeviceManager::setCurrentDeviceMute(VykMediaDeviceType type, bool mute) {
  const auto manager = manager_.lock();
  return manager ? manager->SetCurrentDeviceMute(TypeOf(type), mute) : -1;
}

bool VykDeviceManager::getCurrentDeviceMute(VykMediaDeviceType type) {
  const auto manager = manager_.lock();
  return manager ? manager->GetCurrentDeviceMute(TypeOf(type)) : false;
}

int VykDeviceManager::enableFollowingDefaultAudioDevice(VykMediaDeviceType type, bool enable) {
  const auto manager = manager_.lock();
  return manager ? manager->EnableFollowingDefaultAudioDevice(TypeOf(type), enable) : -1;
}

int VykDeviceManager::startCameraDeviceTest(void* view) {
  const auto manager = manager_.lock();
  return manager ? manager->StartCameraDeviceTest(ViewOf(view), false) : -1;
}

int VykDeviceManager::startCameraDeviceTest(IWavoVideoRenderCallback* callback) {
  if (!callback) return -1;
  SetRenderCallback(callback);
  const auto manager = manager_.lock();
  return manager ? manager->StartCameraDeviceTest(nullptr, true) : -1;
}

int VykDeviceManager::stopCameraDeviceTest() {
  SetRenderCallback(nullptr);
  const auto manager = manager_.lock();
  return manager ? manager->StopCameraDeviceTest() : -1;
}

int VykDeviceManager::startMicDeviceTest(uint32_t interval, bool playback) {
  const auto manager = manager_.lock();
  return manager ? manager->StartMicDeviceTest(interval, playback) : -1;
}

int VykDeviceManager::stopMicDeviceTest() {
  const auto manager = manager_.lock();
  return manager ? manager->StopMicDeviceTest() : -1;
}

int VykDeviceManager::startSpeakerDeviceTest(const char* filePath) {
  const auto manager = manager_.lock();
  return manager ? manager->StartSpeakerDeviceTest(filePath ? filePath : "") : -1;
}

int VykDeviceManager::stopSpeakerDeviceTest() {
  const auto manager = manager_.lock();
  return manager ? manager->StopSpeakerDeviceTest() : -1;
}

void VykDeviceManager::setDeviceObserver(IVykDeviceObserver* observer) {
  observer_ = observer;
  if (const auto manager = manager_.lock()) manager->SetDeviceManagerClient(weak_from_this());
}

void VykDeviceManager::OnDeviceChanged(const std::string& device_id, MediaDeviceType type, MediaDeviceState state) {
  if (IVykDeviceObserver* observer = observer_) {
    observer->onDeviceChanged(device_id.c_str(), ToExternalMediaDeviceType(type), ToExternalMediaDeviceState(state));
  }
}

void VykDeviceManager::OnRenderVideoFrame(std::unique_ptr<video::NativePixelFrame> frame) {
  std::lock_guard lock(render_mutex_);
  if (!render_callback_) return;
  if (auto picture = ToWavoVideoFrame(frame.get()))
    render_callback_->onRenderVideoFrame("", WavoVideoStreamType(), &*picture);
}

void VykDeviceManager::SetRenderCallback(IWavoVideoRenderCallback* callback) {
  std::lock_guard lock(render_mutex_);
  render_callback_ = callback;
}

}  // namespace mistra
