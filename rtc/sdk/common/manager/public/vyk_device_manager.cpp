/*
 * Carries the object API's calls to the device manager, turning numbers into enums and DeviceInfo
 * into VykMediaDeviceInfo. Manager() takes mutex_ just long enough to get a shared pointer, so the
 * manager is called without the lock, except in setObserver. Device changes come back through an
 * adapter registered with the manager. The blocks for test levels stay here, and onTestMicVolume
 * and onTestSpeakerVolume run copies of them.
 */
#include "rtc/sdk/common/manager/public/vyk_device_manager.h"

#include "rtc/sdk/common/manager/device_manager.h"

using namespace mistra::manager::internal;

// Stands between the manager and the application's observer. The observer is held weakly, so one
// that has gone simply misses the event.
class mistra::wavo::VykDeviceObserverAdapter final : public DeviceManagerClient {
 public:
  explicit VykDeviceObserverAdapter(std::weak_ptr<VykDeviceObserver> observer) : observer_(std::move(observer)) {}

  void OnDeviceChanged(const std::string& device_id, MediaDeviceType type, MediaDeviceState state) override {
    if (const auto observer = observer_.lock()) {
      observer->onDeviceChanged(device_id, static_cast<int64_t>(type), static_cast<int64_t>(state));
    }
  }
  // Frames are dropped, as VykDeviceObserver has no method to take a picture.
  void OnRenderVideoFrame(std::unique_ptr<video::NativePixelFrame>) override {}

 private:
  const std::weak_ptr<VykDeviceObserver> observer_;
};

namespace {

// Checks no range, so the number must already be a value of MediaDeviceType.
MediaDeviceType TypeOf(int64_t type) { return static_cast<MediaDeviceType>(type); }

// The type is the number the caller asked with, not one read from the device.
VykMediaDeviceInfo Describe(int64_t type, const DeviceInfo& device) {
  return {type, device.device_id, device.device_name, device.device_properties};
}

}  // namespace

void VykDeviceManager::setInternelDeviceManager(std::weak_ptr<mistra::manager::DeviceManager> manager) {
  std::lock_guard lock(mutex_);
  manager_ = std::move(manager);
}

// Needs the manager to be set first: without one nothing is stored, and a manager set later is not
// given the observer. An empty observer silences the events, since the adapter's lock() then
// fails.
void VykDeviceManager::setObserver(std::weak_ptr<VykDeviceObserver> observer) {
  // Manager() locks mutex_ itself, so it has to come before the lock below; the mutex is not
  // recursive.
  const auto manager = Manager();
  if (!manager) return;
  std::lock_guard lock(mutex_);
  observer_ = std::make_shared<mistra::wavo::VykDeviceObserverAdapter>(std::move(observer));
  // Still under the lock, so that when two threads set observers, the adapter kept here and the
  // one registered last are the same.
  manager->SetDeviceManagerClient(observer_);
}

std::vector<VykMediaDeviceInfo> VykDeviceManager::getDevicesList(int64_t type) {
  std::vector<VykMediaDeviceInfo> list;
  if (const auto manager = Manager()) {
    for (const DeviceInfo& device : manager->GetDevicesList(TypeOf(type))) list.push_back(Describe(type, device));
  }
  return list;
}

int64_t VykDeviceManager::setCurrentDevice(int64_t type, const std::string& deviceId) {
  const auto manager = Manager();
  // A manager that takes the device also answers 0, so this value does not tell the two cases
  // apart.
  return manager ? manager->SetCurrentDevice(TypeOf(type), deviceId) : 0;
}

std::optional<VykMediaDeviceInfo> VykDeviceManager::getCurrentDevice(int64_t type) {
  const auto manager = Manager();
  // Having no value means having no manager; otherwise there is a description, even if its fields
  // are empty.
  return manager ? std::optional(Describe(type, manager->GetCurrentDevice(TypeOf(type)))) : std::nullopt;
}

// The volume comes first here but second in the manager's call. Both are plain integers, so a swap
// would compile unnoticed.
int64_t VykDeviceManager::setCurrentDeviceVolume(int64_t volume, int64_t deviceType) {
  const auto manager = Manager();
  return manager ? manager->SetCurrentDeviceVolume(TypeOf(deviceType), volume) : 0;
}

int64_t VykDeviceManager::getCurrentDeviceVolume(int64_t type) {
  const auto manager = Manager();
  return manager ? manager->GetCurrentDeviceVolume(TypeOf(type)) : 0;
}

int64_t VykDeviceManager::setCurrentDeviceMute(bool mute, int64_t deviceType) {
  const auto manager = Manager();
  return manager ? manager->SetCurrentDeviceMute(TypeOf(deviceType), mute) : 0;
}

bool VykDeviceManager::getCurrentDeviceMute(int64_t type) {
  const auto manager = Manager();
  return manager ? manager->GetCurrentDeviceMute(TypeOf(type)) : false;
}

int64_t VykDeviceManager::enableFollowingDefaultAudioDevice(int64_t type, bool enable) {
  const auto manager = Manager();
  return manager ? manager->EnableFollowingDefaultAudioDevice(TypeOf(type), enable) : 0;
}

int64_t VykDeviceManager::startCameraDeviceTest(platform::desktop::WindowId view) {
  const auto manager = Manager();
  // With false, this test asks for the view only; pictures through OnRenderVideoFrame are asked
  // for with true.
  return manager ? manager->StartCameraDeviceTest(mistra::video::WrapView(view), false) : 0;
}

int64_t VykDeviceManager::stopCameraDeviceTest() {
  const auto manager = Manager();
  return manager ? manager->StopCameraDeviceTest() : 0;
}

int64_t VykDeviceManager::startMicDeviceTest(int64_t interval, bool playback, MicTestBlock testEcho) {
  // Stored before the start, so that the first level already finds its block.
  setMicTestBlock(std::move(testEcho));
  const auto manager = Manager();
  return manager ? manager->StartMicDeviceTest(interval, playback) : 0;
}

int64_t VykDeviceManager::stopMicDeviceTest() {
  // Cleared before the stop, so levels that still arrive find no block. One that was copied just
  // before can still run.
  setMicTestBlock(nullptr);
  const auto manager = Manager();
  return manager ? manager->StopMicDeviceTest() : 0;
}

int64_t VykDeviceManager::startSpeakerDeviceTest(const std::string& filePath, SpeakerTestBlock onVolumeChanged) {
  setSpeakerTestBlock(std::move(onVolumeChanged));
  const auto manager = Manager();
  return manager ? manager->StartSpeakerDeviceTest(filePath) : 0;
}

int64_t VykDeviceManager::stopSpeakerDeviceTest() {
  setSpeakerTestBlock(nullptr);
  const auto manager = Manager();
  return manager ? manager->StopSpeakerDeviceTest() : 0;
}

void VykDeviceManager::onTestMicVolume(int64_t volume) {
  // Runs a copy with the lock released, so the block may itself stop the test or set another
  // block.
  if (const MicTestBlock block = micTestBlock()) block(volume);
}

void VykDeviceManager::onTestSpeakerVolume(int64_t volume) {
  // Only a level comes in, with no mark for the end, so is_last_frame is passed as false.
  if (const SpeakerTestBlock block = speakerTestBlock()) block(volume, false);
}

VykDeviceManager::MicTestBlock VykDeviceManager::micTestBlock() const {
  std::lock_guard lock(mutex_);
  return mic_test_block_;
}

void VykDeviceManager::setMicTestBlock(MicTestBlock block) {
  std::lock_guard lock(mutex_);
  // The swap leaves the old block in the parameter, which is destroyed after the lock is released.
  // What the old block captured may therefore call back into this object as it dies.
  mic_test_block_.swap(block);
}

VykDeviceManager::SpeakerTestBlock VykDeviceManager::speakerTestBlock() const {
  std::lock_guard lock(mutex_);
  return speaker_test_block_;
}

void VykDeviceManager::setSpeakerTestBlock(SpeakerTestBlock block) {
  std::lock_guard lock(mutex_);
  speaker_test_block_.swap(block);
}

// The lock is needed even to read the weak pointer, as setInternelDeviceManager may replace it on
// another thread. The result keeps the manager alive through the caller's call.
std::shared_ptr<mistra::manager::DeviceManager> VykDeviceManager::Manager() const {
  std::lock_guard lock(mutex_);
  return manager_.lock();
}
