#pragma once

#include <vector>

#include "rtc/video/types/params.h"

namespace mistra::video {

class CameraDeviceEventObserver {
 public:
  virtual ~CameraDeviceEventObserver() = default;
  virtual void OnCameraDeviceAdd(const VideoDeviceInfo& device) = 0;
  virtual void OnCameraDeviceRemove(const VideoDeviceInfo& device) = 0;
};

// The cameras of the machine. Any thread.
class CameraDeviceManager {
 public:
  // Never destroyed.
  static CameraDeviceManager* GetInstance();

  virtual ~CameraDeviceManager() = default;

  // An observer is called on the runner that added it; a thread without one adds nothing.
  virtual void AddObserver(CameraDeviceEventObserver* observer) = 0;
  virtual void RemoveObserver(CameraDeviceEventObserver* observer) = 0;
  // Of the default camera.
  virtual void SetCaptureResolution(int width, int height) = 0;
  // The default camera comes first.
  virtual std::vector<VideoDeviceInfo> GetCameraDeviceList() const = 0;
};

}  // namespace mistra::video
