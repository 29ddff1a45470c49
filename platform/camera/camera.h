#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/codec/pixel_buffer.h"
#include "platform/task/timer.h"

namespace platform::camera {

struct Device {
  std::string id;  // The same after it was unplugged and plugged in again.
  std::string name;

  bool operator==(const Device&) const = default;
};

// Files by name, then V4L2 devices. The first is the default camera. Any thread.
std::vector<Device> ListDevices();

// Tells, on the runner that made it and within a second, of cameras that come and go.
class DeviceWatcher {
 public:
  using Callback = std::function<void(const Device& device, bool connected)>;

  // Changes count from `known` on.
  DeviceWatcher(std::vector<Device> known, Callback on_change);

 private:
  void Compare();

  std::vector<Device> known_;
  const Callback on_change_;
  task::Timer timer_;
};

// A device comes as close to it as it can.
struct Mode {
  int width = 0;
  int height = 0;
  int frame_rate = 0;

  bool operator==(const Mode&) const = default;
};

// Captures for as long as it exists. Made, called back and destroyed on one runner, but not in its own callbacks.
class Camera {
 public:
  struct Listener {
    // NV12 in video range. Frames that come while it runs are dropped, as are damaged ones.
    std::function<void(codec::PixelBufferRef)> on_frame;
    // No more frames will come.
    std::function<void(const std::string& reason)> on_failure;
  };

  // Null, after telling the listener why, when the camera cannot be opened.
  static std::unique_ptr<Camera> Open(const std::string& id, const Mode& mode, const Listener& listener);

  virtual ~Camera() = default;
};

}  // namespace platform::camera
