/*
 * Puts the interface-style device API in front of the shared device manager. Calls go down through
 * a weak pointer, while device changes and test pictures come back because the class is also a
 * DeviceManagerClient. The application's observer and render callback are plain pointers that this
 * class does not own.
 */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "rtc/sdk/common/manager/device_types.h"
#include "rtc/sdk/common/manager/public/i_vyk_device_manager.h"

namespace mistra {

namespace manager {
class DeviceManager;
}

// The native front of the device manager, made with std::make_shared. Once that is gone it answers -1, 0 or null.
// Events and test pictures reach it once it is the manager's client: see setDeviceObserver.
class VykDeviceManager : public manager::internal::DeviceManagerClient,
                         public IVykDeviceManager,
                         public std::enable_shared_from_this<VykDeviceManager> {
 public:
  explicit VykDeviceManager(std::weak_ptr<manager::DeviceManager> manager) : manager_(std::move(manager)) {}

  IVykDeviceCollection* getDevicesList(VykMediaDeviceType type) override;
  int setCurrentDevice(VykMediaDeviceType type, const char* deviceId) override;
  IVykDeviceInfo* getCurrentDevice(VykMediaDeviceType type) override;
  int setCurrentDeviceVolume(VykMediaDeviceType type, uint32_t volume) override;
  uint32_t getCurrentDeviceVolume(VykMediaDeviceType type) override;
  int setCurrentDeviceMute(VykMediaDeviceType type, bool mute) override;
  bool getCurrentDeviceMute(VykMediaDeviceType type) override;
  int enableFollowingDefaultAudioDevice(VykMediaDeviceType type, bool enable) override;
  int startCameraDeviceTest(void* view) override;
  int stopCameraDeviceTest() override;
  // Playback is on unless the caller says otherwise.
  int startMicDeviceTest(uint32_t interval) override { return startMicDeviceTest(interval, true); }
  int startMicDeviceTest(uint32_t interval, bool playback) override;
  int stopMicDeviceTest() override;
  int startSpeakerDeviceTest(const char* filePath) override;
  int stopSpeakerDeviceTest() override;
  // A bare nullptr fits both this overload and the void* one and does not compile, so a caller has
  // to cast it.
  int startCameraDeviceTest(IWavoVideoRenderCallback* callback) override;
  void setDeviceObserver(IVykDeviceObserver* observer) override;

  void OnDeviceChanged(const std::string& device_id, manager::internal::MediaDeviceType type,
                       manager::internal::MediaDeviceState state) override;
  // The frame belongs to this call and is destroyed on return unless it is moved on.
  void OnRenderVideoFrame(std::unique_ptr<video::NativePixelFrame> frame) override;

 private:
  void SetRenderCallback(IWavoVideoRenderCallback* callback);

  const std::weak_ptr<manager::DeviceManager> manager_;
  // Atomic, so it can be replaced on one thread while an event reads it on another. That covers
  // the pointer only, not the life of the observer.
  std::atomic<IVykDeviceObserver*> observer_ = nullptr;
  // With a plain mutex, a callback that came back in on the same thread would deadlock.
  std::recursive_mutex render_mutex_;  // The callback may stop the test.
  IWavoVideoRenderCallback* render_callback_ = nullptr;
};

}  // namespace mistra
