#pragma once

namespace mistra::video {
struct CaptureParams;
}

namespace mistra::manager {

// The room or pusher that owns the managers. They hold it weakly, call it on its own runner, and drop their queued work
// once it is gone.
class ManagerProxyInterface {
 public:
  virtual ~ManagerProxyInterface() = default;
  virtual void SetAudioCaptureVolume(int volume) = 0;
  virtual void SetCaptureParams(const video::CaptureParams& params) = 0;
  virtual void SetCameraFocusPosition(int x, int y) = 0;
};

}  // namespace mistra::manager
