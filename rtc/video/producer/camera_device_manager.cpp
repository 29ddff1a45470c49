#include "rtc/video/producer/camera_device_manager.h"

#include "platform/task/observer_list.h"
#include "rtc/video/capture/camera_capturer.h"

namespace mistra::video {
namespace {

// It watches the devices, on the capture queue, only while it has observers.
class CameraDeviceManagerImpl final : public CameraDeviceManager {
 public:
  void AddObserver(CameraDeviceEventObserver* observer) override {
    observers_.Add(observer);
    UpdateWatcher();
  }

  void RemoveObserver(CameraDeviceEventObserver* observer) override {
    observers_.Remove(observer);
    UpdateWatcher();
  }

  void SetCaptureResolution(int width, int height) override {
    if (const auto capturer = VykCCameraDeviceManager::cameraCapturerWithId({}))
      capturer->setCaptureResolution(MakeSize(width, height));
  }

  std::vector<VideoDeviceInfo> GetCameraDeviceList() const override { return VykCCameraDeviceManager::devices(); }

 private:
  void UpdateWatcher() {
    VykCDispatchQueue::captureQueue().forceAsync([this, known = platform::camera::ListDevices()] {
      if (observers_.empty()) return watcher_.reset();
      if (!watcher_) watcher_.emplace(known, std::bind_front(&CameraDeviceManagerImpl::NotifyDeviceChanged, this));
    });
  }

  void NotifyDeviceChanged(const platform::camera::Device& device, bool connected) {
    using Observer = CameraDeviceEventObserver;
    observers_.Notify(connected ? &Observer::OnCameraDeviceAdd : &Observer::OnCameraDeviceRemove,
                      VideoDeviceInfo{device.id, device.name});
  }

  platform::task::CrossThreadObserverList<CameraDeviceEventObserver> observers_;
  std::optional<platform::camera::DeviceWatcher> watcher_;
};

}  // namespace

CameraDeviceManager* CameraDeviceManager::GetInstance() {
  static auto* const instance = new CameraDeviceManagerImpl;
  return instance;
}

}  // namespace mistra::video
