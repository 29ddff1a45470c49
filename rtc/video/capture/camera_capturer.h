#pragma once

#include "platform/camera/camera.h"
#include "rtc/video/capture/capturer.h"

namespace mistra::video {

// Runs one camera, on a queue of its own. Its frames are NV12, upright and not mirrored. A camera that stops
// delivering while it is plugged in counts as interrupted until it can be opened again.
class VykCCameraCapturer final : public VykIVideoCaptureInterface {
 public:
  // The smallest preset that holds the size, whichever way up that is, or else the largest.
  static Size presetOfResolution(Size resolution);

  explicit VykCCameraCapturer(std::string device_id) : device_id_(std::move(device_id)) {}

  SourceType captureType() const override { return SourceType::kCamera; }
  void applyConfigs(const VykCVideoCaptureConfig& config) override;
  // Any thread.
  void setCaptureResolution(Size resolution);

 private:
  void start() override;
  void stop() override;

  void OnQueue(std::function<void()> task);
  void StartSession();
  void OpenCamera();
  bool TryOpenCamera();
  void CloseCamera();
  void handleCaptureSessionRuntimeError(const std::string& reason);
  void StartRecovery();
  void UpdateMode();
  platform::camera::Mode WantedMode() const;

  const std::string device_id_;
  const VykCDispatchQueue queue_{"com.mistra.captureDelegate"};

  // On the queue.
  int frame_rate_ = 0;
  Size resolution_{1920, 1080};
  platform::camera::Mode open_mode_;
  std::unique_ptr<platform::camera::Camera> camera_;
  std::optional<platform::camera::DeviceWatcher> watcher_;
  platform::task::Timer recovery_timer_{queue_.queue()};
};

// Any thread.
struct VykCCameraDeviceManager {
  // The default camera comes first.
  static std::vector<VideoDeviceInfo> devices();
  static std::optional<VideoDeviceInfo> deviceWithUniqueID(const std::string& id);
  // An empty id names the default camera. A capturer, once made, stays also when its camera is unplugged.
  static std::shared_ptr<VykCCameraCapturer> cameraCapturerWithId(std::string id);
};

}  // namespace mistra::video
